// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace vemora {

// File names are bytes; a terminal shows only the characters of its
// locale's character set. These turn bytes into text the terminal can show
// on one line, using the calling thread's LC_CTYPE.

// Characters the locale can show pass unchanged; control characters and
// bytes that form no character appear as \xNN, e.g. a Latin-1 "é" in a
// UTF-8 locale as \xE9 and every byte above 0x7F in the C locale.
std::string printable(const std::string &bytes);

// The longest start of a printable text that fits in this many columns of
// the terminal; columns <= 0 keeps it all.
std::string fit_to_columns(const std::string &text, int columns);

// A video's progress on the terminal line: "frame 120 of 300, 0:42 left",
// or "frame 120, 0:10 spent" when the number of frames is unknown (0) or
// already passed.
std::string frame_progress_text(long long done, long long total, double seconds_spent);

} // namespace vemora
