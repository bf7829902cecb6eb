// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <opencv2/core.hpp>

#include <optional>

namespace vemora {

// A region that stands out, in the searched picture's pixel-edge
// coordinates (pixel i spans [i, i + 1)).
struct SalientRegion {
    cv::Point2d centre;
    cv::Rect2d box;
};

// The most salient region of an 8-bit picture (grey or BGR); nullopt when
// nothing stands out (a flat or evenly patterned picture).
std::optional<SalientRegion> find_salient_region(const cv::Mat &picture);

} // namespace vemora
