// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <opencv2/core/mat.hpp>

#include <cstdint>
#include <string>

namespace vemora::testing {

// A photo-like BGR picture: smooth gradients, a few hard-edged shapes and
// sensor noise, so that blocks hold realistic numbers of distinct colours.
cv::Mat make_photo_like(int width, int height, std::uint32_t seed = 1);

// Writes a picture to path (format from the extension); throws on failure.
void save_picture(const std::string &path, const cv::Mat &picture);

} // namespace vemora::testing
