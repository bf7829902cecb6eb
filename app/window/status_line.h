// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QLabel;

// Keeps the status line one line high whatever it says: a text too long for
// it ends in an ellipsis and shows whole in its tooltip, so the controls
// around it never move. The label's text stays the whole text.
void keep_status_line_steady(QLabel &label);
