// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/main_window.h"
#include "window/window_browse.h"
#include "window/window_status.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QTextEdit>

// Collects the messages the window would show in "Info" boxes, so a test
// reads them without anyone clicking OK.
struct MessageLog {
    explicit MessageLog(MyMainWindow &window)
    {
        window.status_line().set_message_sink([this](const QString &text) { messages << text; });
    }
    QStringList messages;
};

inline QTextEdit *field(const MyMainWindow &window, const char *name)
{
    return window.findChild<QTextEdit *>(name);
}

// The parameter fields of the form, as a user types them.
struct FormInput {
    QString image;
    QString x;
    QString y;
    QString detail;
    QString increment;
    QString firstRow;
};

inline void fill_form(MyMainWindow &window, const FormInput &input)
{
    field(window, "textEdit_select_img")->setPlainText(input.image);
    field(window, "textEdit_select_center_x")->setPlainText(input.x);
    field(window, "textEdit_select_center_y")->setPlainText(input.y);
    field(window, "textEdit_sq_size")->setPlainText(input.detail);
    field(window, "textEdit_pixel_incrementor")->setPlainText(input.increment);
    field(window, "textEdit_resol_first_row")->setPlainText(input.firstRow);
}

// Clicks Convert and waits until the run it started has ended. False when
// no run started (a check refused it) or the run did not end in time.
inline bool convert_and_wait(MyMainWindow &window)
{
    QSignalSpy ended(&window, &MyMainWindow::run_ended);
    QTest::mouseClick(window.findChild<QPushButton *>("btn_convert"), Qt::LeftButton);
    return window.is_converting() && ended.wait(300'000);
}

Q_DECLARE_METATYPE(FormInput)
Q_DECLARE_METATYPE(Qt::MouseButton)
