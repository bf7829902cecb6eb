// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the window program's entry with the given command line; once the
// window is up, prints what its image field holds and closes the window.
#include "window/main_window.h"
#include "window/window_entry.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {

void report_image_field_and_close()
{
    QTimer::singleShot(0, [] {
        for (QWidget *widget : QApplication::allWidgets()) {
            if (auto *window = qobject_cast<MyMainWindow *>(widget))
                std::printf("image field: %s\n", qPrintable(window->imgPath));
        }
        for (QWidget *window : QApplication::topLevelWidgets())
            window->close();
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(report_image_field_and_close)

int main(int argc, char *argv[])
{
    return run_vemora(argc, argv);
}
