#include "app/window_entry.h"

#include "app/main_window.h"
#include "colour/picture_input.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QStackedWidget>

#include <cstdio>

namespace {

// The logo beside the program wins; the copy built in keeps the window
// from going without an icon when that file is missing or unreadable.
QIcon window_icon()
{
    QPixmap logo;
    if (!logo.load("imgResources/Logo black on white.png"))
        logo.load(":/imgResources/Logo black on white.png");
    return QIcon(logo);
}

} // namespace

void set_up_container(QStackedWidget &container, MyMainWindow *mainWindow)
{
    container.addWidget(mainWindow);
    container.setFixedHeight(1080);
    container.setFixedWidth(1100);
    container.setWindowTitle("Vemora");
    container.setWindowIcon(window_icon());
}

int run_vemora(int &argc, char **argv)
{
    vemora::install_pixel_ceiling();
    QApplication app(argc, argv);
    QStackedWidget container;
    set_up_container(container, new MyMainWindow);
    container.show();
    app.exec();
    std::printf("Exiting..\n");
    std::fflush(stdout);
    return 0;
}
