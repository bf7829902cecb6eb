// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the README's picture of the window as a workspace: maximised on a
// 1920 x 1080 screen, a picture chosen (its fields filled with the defaults),
// the preview zoomed to one picture pixel per screen pixel at the detail
// area. Not a test: scripts/screenshots.sh runs it on a virtual display with
// the picture and the output path.
#include "preview/net_preview.h"
#include "window/main_window.h"
#include "window/window_entry.h"

#include <QApplication>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: window_shot PICTURE OUTPUT.png\n");
        return 2;
    }
    const QString photo = QString::fromLocal8Bit(argv[1]);

    QStackedWidget container;
    auto *window = new MyMainWindow;
    set_up_container(container, window);
    container.showMaximized();
    window->open_picture(photo);
    auto *preview = window->findChild<NetPreview *>("preview");
    auto *detail = window->findChild<QTextEdit *>("textEdit_sq_size");
    if (!QTest::qWaitFor([&] { return preview->has_picture() && preview->has_full_pixels(); }, 120'000))
        return 1;
    detail->setPlainText("240");
    QTest::qWait(300);
    // Zoom about the detail area's centre until one picture pixel is one screen pixel.
    const auto coordinate = [window](const char *field) {
        return window->findChild<QTextEdit *>(field)->toPlainText().toDouble();
    };
    const QPointF centre = preview->view_transform().map(
        QPointF(coordinate("textEdit_select_center_x"), coordinate("textEdit_select_center_y")));
    preview->zoom_about(centre, 1.0 / preview->zoom());
    QTest::qWait(200);
    return container.grab().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
