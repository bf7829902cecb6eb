// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <opencv2/core/mat.hpp>

#include <optional>
#include <string>

namespace vemora {

// Whether the file declares transparency, from its header alone: a PNG
// whose colour type has alpha or that has a tRNS chunk before its pixels,
// a WebP whose header says it has alpha.
bool declares_alpha(const std::string &path);

// The picture OpenCV decoded unchanged (any depth, four channels) as 8-bit
// BGRA, turned as upright (what IMREAD_COLOR decoded it as: a PNG's EXIF
// may turn it). Nothing when it has no alpha channel after all, or no turn
// gives upright's pixels: the caller keeps upright.
std::optional<cv::Mat> upright_bgra(const cv::Mat &unchanged, const cv::Mat &upright);

// The turn IMREAD_COLOR applies is only known by comparing with its
// decode, which only a PNG carrying EXIF needs.
bool may_be_turned(const std::string &path);

} // namespace vemora
