// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/window_status.h"

#include "status_line.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QUrl>

namespace {

void show_info_box(const QString &message)
{
    QMessageBox box(QMessageBox::Information, QCoreApplication::translate("MainWindow", "Info"), message);
    box.exec();
}

} // namespace

WindowStatus::WindowStatus(QLabel &statusLine, QPushButton &openButton, QObject *parent)
    : QObject(parent)
    , line(statusLine)
    , openFolder(openButton)
    , messageSink(show_info_box)
    , fileManager([this](const QUrl &folder) { return open_on_desktop(folder); })
{
    keep_status_line_steady(line);
    connect(&openFolder, &QPushButton::clicked, this, &WindowStatus::open_folder);
}

void WindowStatus::show_status(const vemora::gui::RunStatus &status)
{
    shown = status;
    line.setText(vemora::gui::status_text(shown));
    // Open folder belongs to the run that wrote, and stays after it failed to open.
    openFolder.setEnabled(shown.kind == vemora::gui::RunStatus::Kind::Written
                          || shown.kind == vemora::gui::RunStatus::Kind::FolderNotOpened);
}

void WindowStatus::refuse(const vemora::gui::RunStatus &refusal)
{
    show_status(refusal);
    if (boxRefusals)
        tell(vemora::gui::reason_text(shown));
}

void WindowStatus::tell(const QString &message)
{
    messageSink(message);
}

void WindowStatus::open_folder()
{
    // Enabled only while the status is the run's that wrote, which names its folder.
    if (!openFolder.isEnabled() || shown.folder.isEmpty())
        return;
    // Without a file manager Qt only tells the terminal; the status line says it here.
    if (!fileManager(QUrl::fromLocalFile(shown.folder)))
        show_status(vemora::gui::folder_not_opened_status(shown.folder));
}

bool WindowStatus::open_on_desktop(const QUrl &folder)
{
    if (openerProgram.isEmpty())
        return QDesktopServices::openUrl(folder);
    // QDesktopServices says true once its opener has started, even when no
    // program takes the folder: the opener's exit status says whether one did.
    auto *opener = new QProcess(this);
    const QString path = folder.toLocalFile();
    const auto answered = [this, opener, path](bool taken) {
        opener->disconnect(this);
        opener->deleteLater();
        const bool stillShown = shown.folder == path
                                && (shown.kind == vemora::gui::RunStatus::Kind::Written
                                    || shown.kind == vemora::gui::RunStatus::Kind::FolderNotOpened);
        if (!taken && stillShown)
            show_status(vemora::gui::folder_not_opened_status(path));
        emit opener_answered(path, taken);
    };
    connect(opener, &QProcess::errorOccurred, this, [answered](QProcess::ProcessError error) {
        // A crash or a failed start ends it; a read or write error does not.
        if (error == QProcess::FailedToStart || error == QProcess::Crashed)
            answered(false);
    });
    connect(opener, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            [answered](int code, QProcess::ExitStatus how) {
                if (how == QProcess::NormalExit)
                    answered(code == 0);
            });
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    opener->start(openerProgram, {folder.toString()});
    return true;
}

void WindowStatus::settings_changed()
{
    using Kind = vemora::gui::RunStatus::Kind;
    const Kind kind = shown.kind;
    if (shown.settings_changed
        || (kind != Kind::Written && kind != Kind::Cancelled && kind != Kind::Refused && kind != Kind::FilesDone
            && kind != Kind::FolderNotOpened))
        return;
    shown.settings_changed = true;
    line.setText(vemora::gui::status_text(shown));
}

void WindowStatus::say_again()
{
    line.setText(vemora::gui::status_text(shown));
}
