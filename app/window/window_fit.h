// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>

class QWidget;

// The window's size when it opens where the screen holds it.
constexpr QSize kOpeningSize(1100, 1080);

// Sizes the program's window: it opens at 1100 x 1080 where the screen's
// available area holds that with the window's frame; otherwise as large as
// the area allows, title bar on the screen. Either way the user may resize
// and maximise it beyond that. The window is sized again once its real frame
// is known, where it would not fit otherwise.
void fit_window_to_screen(QWidget &window);
