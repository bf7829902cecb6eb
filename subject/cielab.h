// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <opencv2/core/mat.hpp>

namespace vemora {

// CIELAB (D65) of a float BGR picture with channels in 0..1, as OpenCV's
// cvtColor(COLOR_BGR2Lab) gives it (L in 0..100). cvtColor builds all its
// Lab tables at its first call, about 160 ms of one core, which every
// process searching for a subject would pay for a copy of 12,000 pixels.
cv::Mat cielab_of(const cv::Mat &bgr);

} // namespace vemora
