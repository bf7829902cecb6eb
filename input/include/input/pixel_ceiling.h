// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "input/pixel_ceiling_value.h"
#include "util/problem.h"

#include <cstdint>
#include <string>

namespace vemora {

// Makes OpenCV's decoders refuse, from the header alone, every picture above
// the ceiling, in every format they read. OpenCV reads its limit from
// OPENCV_IO_MAX_IMAGE_PIXELS once, while its libraries load, so a program
// must have the variable before it starts: when it is missing, this sets it
// and runs the program again in place (same process, same arguments). Call
// it first thing in main(); under its launcher (launch/) the variable is
// there already and nothing runs twice. A failed exec is not an error: the program then
// carries on with OpenCV's own limit, and decode_picture still refuses a
// picture above the ceiling once it is decoded. Also installs the ceiling.
void reexec_with_pixel_ceiling(char **argv, std::int64_t pixels = kPixelCeiling);

// Sets the ceiling decode_picture checks against and keeps the decoders'
// own complaints off the terminal (the user gets our messages instead).
// Only the first call counts; a fuzzer lowers the ceiling to stay in memory.
void install_pixel_ceiling(std::int64_t pixels = kPixelCeiling);

std::int64_t pixel_ceiling();

// "The picture "PATH" has more than 933,120,000 pixels, the most this program converts."
Problem too_many_pixels(const std::string &path);

} // namespace vemora
