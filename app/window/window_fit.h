// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// Sizes the program's window: exactly 1100 x 1080 and fixed where the
// screen's available area holds that with the window's frame; otherwise as
// large as the area allows, title bar on the screen, resizable up to
// 1100 x 1080. The window is sized again once its real frame is known.
void fit_window_to_screen(QWidget &window);
