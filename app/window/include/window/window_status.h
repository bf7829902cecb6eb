// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "run/run_status.h"

#include <QObject>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QUrl;

// The status line under the progress bars, the "Info" box and Open folder:
// every message for the user and every refusal is shown here. The status
// is kept as facts, so a language switch says it again.
class WindowStatus : public QObject {
    Q_OBJECT

public:
    WindowStatus(QLabel &line, QPushButton &openFolder, QObject *parent = nullptr);

    // Where messages go; by default a modal "Info" box. Tests read them instead.
    void set_message_sink(std::function<void(const QString &message)> sink) { messageSink = std::move(sink); }
    // Opens a folder in the desktop's file manager, false when none took it.
    // By default the folder goes to the opener program below, and the line
    // says so when the opener ends without a program that took it.
    void set_file_manager(std::function<bool(const QUrl &folder)> open) { fileManager = std::move(open); }
    // The desktop's opener, run with the folder's URL: xdg-open, found on
    // PATH; empty leaves the folder to QDesktopServices alone.
    void set_opener_program(const QString &program) { openerProgram = program; }

    const vemora::gui::RunStatus &status() const { return shown; }
    // While false, a refusal is said on the line alone: a run of several
    // files says its refusals together once it ends.
    void set_refusals_boxed(bool boxed) { boxRefusals = boxed; }

public slots:
    void show_status(const vemora::gui::RunStatus &status);
    // In an "Info" box, and repeated on the status line.
    void refuse(const vemora::gui::RunStatus &refusal);
    // A message in an "Info" box alone.
    void tell(const QString &message);
    // Opens the folder the last run wrote to, while Open folder is enabled.
    void open_folder();
    // Says the status again in the language of the installed translator.
    void say_again();
    // The settings changed: a run's status says it no longer describes them.
    void settings_changed();

signals:
    // The opener program ended, or could not start: taken says whether it opened the folder.
    void opener_answered(const QString &folder, bool taken);

private:
    bool open_on_desktop(const QUrl &folder);

    QLabel &line;
    QPushButton &openFolder;
    vemora::gui::RunStatus shown;
    bool boxRefusals = true;
    std::function<void(const QString &)> messageSink;
    std::function<bool(const QUrl &)> fileManager;
    QString openerProgram = QStringLiteral("xdg-open");
};
