// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// The Browse dialogs for the picture and the output folder, each opening
// in the folder last chosen with it. A dialog is given the folder to open
// in and answers a path, empty when it was cancelled; tests give their own.
class WindowBrowse : public QObject {
    Q_OBJECT

public:
    using Dialog = std::function<QString(const QString &folder)>;
    // A picture dialog that may answer several files.
    using PicturesDialog = std::function<QStringList(const QString &folder)>;

    explicit WindowBrowse(QObject *parent = nullptr);

    void set_picture_dialog(Dialog dialog);
    void set_pictures_dialog(PicturesDialog dialog) { pictureDialog = std::move(dialog); }
    void set_folder_dialog(Dialog dialog) { folderDialog = std::move(dialog); }
    // The picture dialog opens next in the folder of this picture, however it was chosen.
    void note_picture(const QString &path);

public slots:
    void browse_picture();
    void browse_folder();

signals:
    void picture_chosen(const QString &path);
    // Several were chosen at once, to convert one after another.
    void pictures_chosen(const QStringList &paths);
    void folder_chosen(const QString &folder);

private:
    PicturesDialog pictureDialog;
    Dialog folderDialog;
    QString lastPictureFolder;
    QString lastOutputFolder;
};
