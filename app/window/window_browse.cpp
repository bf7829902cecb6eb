// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/window_browse.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include <initializer_list>

namespace {

// The dialog's patterns for these extensions, in both cases: they are
// case-sensitive here.
QString patterns_of(std::initializer_list<const char *> extensions)
{
    QStringList patterns;
    for (const char *extension : extensions) {
        patterns << QStringLiteral("*.") + QLatin1String(extension);
        patterns << QStringLiteral("*.") + QString::fromLatin1(extension).toUpper();
    }
    return patterns.join(QLatin1Char(' '));
}

// The still formats the decoders read, phones' and cameras' among them.
QString picture_patterns()
{
    return patterns_of({"png", "jpg", "jpeg", "jpe", "webp", "tif", "tiff", "bmp", "dib", "ppm", "pgm", "pbm", "pnm",
                        "pam", "pfm", "hdr", "pic", "jp2", "j2k", "exr", "heic", "heif", "hif", "avif", "gif"});
}

// The containers FFmpeg reads that cameras, phones and the web give videos in.
QString video_patterns()
{
    return patterns_of({"mp4", "m4v", "mov", "mkv", "webm", "avi", "mpg", "mpeg", "ts", "mts", "m2ts", "wmv", "flv",
                        "3gp", "ogv"});
}

QStringList picture_dialog(const QString &folder)
{
    const QStringList filters{QCoreApplication::translate("MainWindow", "Image Files (*.*)"),
                              QCoreApplication::translate("MainWindow", "Pictures (%1)").arg(picture_patterns()),
                              QCoreApplication::translate("MainWindow", "Video Files (%1)").arg(video_patterns())};
    return QFileDialog::getOpenFileNames(nullptr, QCoreApplication::translate("MainWindow", "Open a file"), folder,
                                         filters.join(QStringLiteral(";;")));
}

QString folder_dialog(const QString &folder)
{
    return QFileDialog::getExistingDirectory(nullptr, QCoreApplication::translate("MainWindow", "Select Folder"),
                                             folder);
}

} // namespace

WindowBrowse::WindowBrowse(QObject *parent)
    : QObject(parent)
    , pictureDialog(picture_dialog)
    , folderDialog(folder_dialog)
{
}

void WindowBrowse::set_picture_dialog(Dialog dialog)
{
    pictureDialog = [single = std::move(dialog)](const QString &folder) {
        const QString path = single(folder);
        return path.isEmpty() ? QStringList() : QStringList{path};
    };
}

void WindowBrowse::note_picture(const QString &path)
{
    lastPictureFolder = QFileInfo(path).absolutePath();
}

void WindowBrowse::browse_picture()
{
    const QStringList paths = pictureDialog(lastPictureFolder);
    // A cancelled dialog leaves the field as it was.
    if (paths.isEmpty())
        return;
    note_picture(paths.front());
    if (paths.size() == 1)
        emit picture_chosen(paths.front());
    else
        emit pictures_chosen(paths);
}

void WindowBrowse::browse_folder()
{
    // A cancelled dialog keeps the folder shown.
    const QString chosen = folderDialog(lastOutputFolder);
    if (chosen.isEmpty())
        return;
    lastOutputFolder = chosen;
    emit folder_chosen(chosen);
}
