// Runs the program's entry and ends its event loop as soon as it starts:
// "close" closes the window as a user would, "exit3" ends the loop with
// code 3. Before that it prints what the window shows, for the test to read.
#include "app/window_entry.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>

namespace {

bool closeWindows = true;

void end_event_loop_soon()
{
    QTimer::singleShot(0, [] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (!window->isVisible())
                continue;
            std::printf("shown: \"%s\" %dx%d fixed=%d\n", qPrintable(window->windowTitle()), window->width(),
                        window->height(), window->minimumSize() == window->maximumSize());
            if (closeWindows)
                window->close();
        }
        if (!closeWindows)
            QCoreApplication::exit(3);
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(end_event_loop_soon)

int main(int argc, char *argv[])
{
    closeWindows = argc < 2 || std::strcmp(argv[1], "exit3") != 0;
    return run_vemora(argc, argv);
}
