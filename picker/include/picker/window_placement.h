// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>

class QWidget;

// Placing top-level windows so that they lie wholly on the screen, title bar
// included. The frame a window manager draws is only known once the window
// is shown; until then an assumed frame stands in, and FrameWatch reports
// the real one so the window can be placed again.

// A frame at least as large as common window managers draw.
QMargins assumed_window_frame();

// Whether a window with this client size and frame fits in the area.
bool fits_in(QSize client, QMargins frame, const QRect &available);

// The largest client size up to wanted that fits, frame included, in the area.
QSize fitted_client_size(QSize wanted, QMargins frame, const QRect &available);

// Moves a frame rectangle the least distance that puts it inside the area;
// a rectangle larger than the area keeps its top-left corner in it.
QPoint frame_position_inside(const QRect &frameRect, const QRect &available);

// The available area of the screen a window shows on.
QRect available_area_of(const QWidget &window);

// Calls back with the real frame margins whenever a shown window is exposed
// with a frame that differs from the one its placement used last.
class FrameWatch : public QObject {
public:
    using Refit = std::function<void(QMargins frame)>;

    // The window gets its native window here, so the watch sees its first exposure.
    FrameWatch(QWidget &window, Refit refit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &watchedWindow;
    Refit onFrame;
    QMargins placedWith;
};
