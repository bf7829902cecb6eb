// SPDX-License-Identifier: GPL-3.0-or-later
#include "subject/suggestion_scale.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace vemora {

cv::Mat scale_for_suggestion(const cv::Mat &picture)
{
    const double pixels = static_cast<double>(picture.cols) * picture.rows;
    if (pixels <= kSuggestionPixels)
        return picture;
    const double factor = std::sqrt(kSuggestionPixels / pixels);
    const cv::Size size(std::max(1, static_cast<int>(std::lround(picture.cols * factor))),
                        std::max(1, static_cast<int>(std::lround(picture.rows * factor))));
    cv::Mat scaled;
    cv::resize(picture, scaled, size, 0, 0, cv::INTER_AREA);
    return scaled;
}

int to_full_pixel(double edge, int scaled_length, int full_length)
{
    const double position = edge * full_length / scaled_length;
    return std::clamp(static_cast<int>(std::floor(position)), 0, std::max(0, full_length - 1));
}

} // namespace vemora
