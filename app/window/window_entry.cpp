// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/window_entry.h"

#include "event_hook.h"
#include "window/main_window.h"
#include "window_fit.h"
#include "input/picture_input.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QStackedWidget>

#include <cstdio>
#include <optional>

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

// What the command line asks for: a status to end with at once (help,
// version, a malformed line), or the window with an optional picture.
struct WindowStart {
    std::optional<int> exit_status;
    QString picture;
};

WindowStart read_command_line(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription("Turns a picture into a net mosaic, in a window.");
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument("picture", "Picture to open in the image field.", "[picture]");

    if (!parser.parse(arguments) || parser.positionalArguments().size() > 1) {
        const QString error = parser.errorText().isEmpty() ? "Only one picture can be opened." : parser.errorText();
        std::fprintf(stderr, "vemora: %s\nTry 'vemora --help'.\n", qPrintable(error));
        return {2, {}};
    }
    if (parser.isSet("help-all"))
        parser.process(arguments); // lists Qt's own options as well, and ends the program
    if (parser.isSet(help)) {
        std::printf("%s", qPrintable(parser.helpText()));
        return {0, {}};
    }
    if (parser.isSet(version)) {
        std::printf("vemora %s\n", VEMORA_VERSION);
        return {0, {}};
    }
    // Absolute, like the path Browse puts into the field.
    const QStringList pictures = parser.positionalArguments();
    return {std::nullopt, pictures.isEmpty() ? QString() : QFileInfo(pictures.front()).absoluteFilePath()};
}

// Whether the command line only asks for text: help or the version need no
// display, so they are answered before the window's application connects to one.
bool asks_for_text_only(int argc, char **argv)
{
    static const QStringList textOnly{"-h", "--help", "-?", "--help-all", "-v", "--version"};
    for (int i = 1; i < argc; ++i) {
        if (textOnly.contains(QString::fromLocal8Bit(argv[i])))
            return true;
    }
    return false;
}

} // namespace

void set_up_container(QStackedWidget &container, MyMainWindow *mainWindow)
{
    container.addWidget(mainWindow);
    fit_window_to_screen(container);
    container.setWindowTitle("Vemora");
    container.setWindowIcon(window_icon());
    // Closing the window ends a run under way without writing anything.
    new EventHook(container, QEvent::Close, [mainWindow] { mainWindow->window_closing(); });
}

int run_vemora(int &argc, char **argv)
{
    vemora::install_pixel_ceiling();
    if (asks_for_text_only(argc, argv)) {
        const QCoreApplication textOnly(argc, argv);
        return read_command_line(QCoreApplication::arguments()).exit_status.value_or(0);
    }
    QApplication app(argc, argv);
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(VEMORA_APP_ID);
    const WindowStart start = read_command_line(QApplication::arguments());
    if (start.exit_status)
        return *start.exit_status;

    QStackedWidget container;
    auto *mainWindow = new MyMainWindow;
    if (!start.picture.isEmpty())
        mainWindow->open_picture(start.picture);
    set_up_container(container, mainWindow);
    container.show();
    app.exec();
    std::printf("Exiting..\n");
    std::fflush(stdout);
    return 0;
}
