// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the program's entry and ends its event loop as soon as it starts:
// "close" closes the window as a user would, "exit3" ends the loop with
// code 3, "close-during-run" starts a conversion of a large picture it draws
// and closes the window once the net is being built. Before that it prints
// what the window shows, for the test to read.
#include "window/main_window.h"
#include "window/window_entry.h"
#include "support/picture_factory.h"

#include <QApplication>
#include <QProgressBar>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>

namespace {

enum class Mode { Close, Exit3, CloseDuringRun };
Mode mode = Mode::Close;

void close_windows()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        window->close();
}

MyMainWindow *main_window()
{
    for (QWidget *widget : QApplication::allWidgets()) {
        if (auto *window = qobject_cast<MyMainWindow *>(widget))
            return window;
    }
    return nullptr;
}

// Starts a run on a large picture and closes the window while its net is built.
void close_during_run()
{
    vemora::testing::save_picture("large.png", vemora::testing::make_photo_like(5000, 5000));
    MyMainWindow *window = main_window();
    const std::pair<const char *, const char *> fields[] = {
        {"textEdit_select_img", "large.png"}, {"textEdit_select_center_x", "2500"},
        {"textEdit_select_center_y", "2500"}, {"textEdit_sq_size", "100"},
        {"textEdit_pixel_incrementor", "1.01"}, {"textEdit_resol_first_row", "1"}};
    for (const auto &[name, text] : fields)
        window->findChild<QTextEdit *>(name)->setPlainText(text);
    window->start_conversion();
    auto *netBar = window->findChild<QProgressBar *>("progressBar_net_gen");
    QObject::connect(netBar, &QProgressBar::valueChanged, window, [window](int value) {
        if (value > 0 && window->is_converting()) {
            std::printf("closing during the run\n");
            close_windows();
        }
    });
}

void end_event_loop_soon()
{
    QTimer::singleShot(0, [] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (!window->isVisible())
                continue;
            const QSize largest = window->maximumSize();
            std::printf("shown: \"%s\" %dx%d resizable=%d\n", qPrintable(window->windowTitle()), window->width(),
                        window->height(), largest.width() > window->width() && largest.height() > window->height());
        }
        std::fflush(stdout);
        switch (mode) {
        case Mode::Close:
            close_windows();
            break;
        case Mode::Exit3:
            QCoreApplication::exit(3);
            break;
        case Mode::CloseDuringRun:
            close_during_run();
            break;
        }
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(end_event_loop_soon)

int main(int argc, char *argv[])
{
    const char *requested = argc < 2 ? "close" : argv[1];
    mode = std::strcmp(requested, "exit3") == 0              ? Mode::Exit3
           : std::strcmp(requested, "close-during-run") == 0 ? Mode::CloseDuringRun
                                                              : Mode::Close;
    return run_vemora(argc, argv);
}
