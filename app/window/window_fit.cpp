// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_fit.h"

#include "picker/window_placement.h"

#include <QWidget>

namespace {

// Smaller than this the form crowds; no screen the window is meant for is.
constexpr QSize kSmallestWindow(640, 480);
constexpr QSize kLargestWindow(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);

// first: the window is being placed before it shows; later calls come with the
// real frame and leave a size the user chose alone where it fits.
void place(QWidget &window, QMargins frame, bool first)
{
    if (window.isMaximized() || window.isFullScreen())
        return;
    const QRect available = available_area_of(window);
    window.setMaximumSize(kLargestWindow);
    if (fits_in(kOpeningSize, frame, available)) {
        window.setMinimumSize(kSmallestWindow);
        if (first)
            window.resize(kOpeningSize);
        return;
    }
    const QSize size = fitted_client_size(kOpeningSize, frame, available);
    window.setMinimumSize(kSmallestWindow.boundedTo(size));
    window.resize(size);
    const QSize whole(size.width() + frame.left() + frame.right(), size.height() + frame.top() + frame.bottom());
    window.move(frame_position_inside(QRect(window.frameGeometry().topLeft(), whole), available));
}

} // namespace

void fit_window_to_screen(QWidget &window)
{
    place(window, assumed_window_frame(), true);
    new FrameWatch(window, [&window](QMargins frame) { place(window, frame, false); });
}
