// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <opencv2/core.hpp>

#include <optional>

namespace vemora {

// The centre of the most salient region of an 8-bit grey picture, in that
// picture's pixel-edge coordinates (pixel i spans [i, i + 1)); nullopt when
// nothing stands out (a flat or evenly patterned picture).
std::optional<cv::Point2d> find_salient_centre(const cv::Mat &grey);

} // namespace vemora
