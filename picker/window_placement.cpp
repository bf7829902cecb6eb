// SPDX-License-Identifier: GPL-3.0-or-later
#include "picker/window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

// Computes sizes and positions that keep a window and its frame inside a screen area, and watches
// for the real frame once the window is shown. The geometry functions work on plain sizes and
// rectangles; FrameWatch starts from the assumed frame and calls back when the window system
// reports another, so its owner should have placed the window with the assumed one first.
QMargins assumed_window_frame()
{
    // Title bars run from about 20 (openbox) to 37 (GNOME) pixels.
    return {4, 38, 4, 4};
}

namespace {

// The assumed frame of 4, 38, 4, 4 adds 8 pixels across and 42 down.
QSize frame_extent(QMargins frame)
{
    return {frame.left() + frame.right(), frame.top() + frame.bottom()};
}

} // namespace

// An exact fit counts: a 1912 x 1038 client with the assumed frame fills 1920 x 1080.
bool fits_in(QSize client, QMargins frame, const QRect &available)
{
    const QSize whole = client + frame_extent(frame);
    return whole.width() <= available.width() && whole.height() <= available.height();
}

QSize fitted_client_size(QSize wanted, QMargins frame, const QRect &available)
{
    // The lower bound comes last, so the result is at least 1 x 1 even where the frame alone
    // exceeds the area; such a window still does not fit.
    return wanted.boundedTo(available.size() - frame_extent(frame)).expandedTo(QSize(1, 1));
}

QPoint frame_position_inside(const QRect &frameRect, const QRect &available)
{
    // The outer max makes the left edge win. A frame 2000 wide in an area 1920 wide from 0 gives
    // min(left, -80), which is then raised to 0.
    const int x = std::max(available.left(), std::min(frameRect.left(), available.right() + 1 - frameRect.width()));
    const int y = std::max(available.top(), std::min(frameRect.top(), available.bottom() + 1 - frameRect.height()));
    return {x, y};
}

QRect available_area_of(const QWidget &window)
{
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    return screen->availableGeometry();
}

FrameWatch::FrameWatch(QWidget &window, Refit refit)
    : QObject(&window)
    , watchedWindow(window)
    , onFrame(std::move(refit))
    , placedWith(assumed_window_frame())
{
    // winId() forces the native window into being; without one, windowHandle() is null.
    window.winId();
    window.windowHandle()->installEventFilter(this);
}

bool FrameWatch::eventFilter(QObject *watched, QEvent *event)
{
    // Expose events also arrive when a window is hidden, hence the visibility check.
    if (event->type() == QEvent::Expose && watchedWindow.isVisible()) {
        const QMargins frame = watchedWindow.windowHandle()->frameMargins();
        // Platforms without a window manager (offscreen, a bare X server)
        // report no frame; the assumed one then stays.
        if (!frame.isNull() && frame != placedWith) {
            // Stored before the call, so an exposure caused by the new placement finds the same
            // frame and does not call back again.
            placedWith = frame;
            onFrame(frame);
        }
    }
    return QObject::eventFilter(watched, event);
}
