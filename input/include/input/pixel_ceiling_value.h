// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The ceiling on a picture's pixels and the variable that hands it to
// OpenCV's decoders, on their own so the programs' launcher can set the
// variable without linking anything.

#include <cstdint>

namespace vemora {

// Pictures with more pixels than this are refused before they are decoded.
constexpr std::int64_t kPixelCeiling = 933'120'000; // 43,200 x 21,600

// OpenCV's decoders refuse pictures above this variable's value; they read
// it once, while their library loads.
constexpr const char *kOpenCvPixelLimit = "OPENCV_IO_MAX_IMAGE_PIXELS";

} // namespace vemora
