// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "net/geometry.h"

#include <opencv2/core.hpp>

namespace vemora {

// Pictures are searched for a subject at about this many pixels: faces and
// salient regions worth a detail area are still clear, and a 24 MP photo costs
// no more than a small one.
constexpr double kSuggestionPixels = 1'000'000.0;

// The picture shrunk (INTER_AREA) to about kSuggestionPixels with its aspect
// kept; a picture that is already that small is returned as it is (shared,
// not copied), never enlarged.
cv::Mat scale_for_suggestion(const cv::Mat &picture);

// The pixel of an axis of full_length that holds the position `edge`, given in
// a copy of that axis scaled to scaled_length. Positions count pixel edges:
// pixel i of the copy spans [i, i + 1), so its centre is i + 0.5.
int to_full_pixel(double edge, int scaled_length, int full_length);

} // namespace vemora
