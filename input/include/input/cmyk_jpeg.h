// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <opencv2/core/mat.hpp>

#include <optional>
#include <string>

namespace vemora {

// A CMYK JPEG's samples as stored, before any conversion to colour: OpenCV
// turns them into BGR by a formula that knows no profile, so a picture with
// a CMYK profile is read here and converted through the profile instead.
struct CmykSamples {
    cv::Mat cmyk;          // 8-bit, four channels, as stored (not yet turned upright)
    bool inverted = false; // Adobe's APP14 marker: 255 means no ink
};
// Nothing when the file is no CMYK JPEG or fails to decode.
std::optional<CmykSamples> read_cmyk_jpeg(const std::string &path) noexcept;

// Turns a picture as stored upright by an EXIF orientation, 1 to 8.
void turn_upright(cv::Mat &picture, int orientation);

} // namespace vemora
