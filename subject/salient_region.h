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

// The most salient region of an 8-bit picture (grey, BGR or BGRA); nullopt
// when nothing stands out (a flat, smoothly shaded or evenly patterned
// picture). A region that differs from the picture's smooth colour or from
// its usual texture, weighed by its size and that difference; in a busy
// picture where no region stands out so, the spectral residual's. grey is
// the picture in grey levels where the caller has made it already (the
// search has, for the cascades), else empty.
std::optional<SalientRegion> find_salient_region(const cv::Mat &picture, const cv::Mat &grey = cv::Mat());

// What the contrast pass of find_salient_region found: a region, nothing at
// all (a smooth picture, or one where only specks and a frame differ from the
// rest), or no region that stands out of a busy picture, which the spectral
// residual may still make out. standing is the region's mean contrast over
// the picture's (0 without a region).
struct ContrastingRegion {
    std::optional<SalientRegion> region;
    bool busy = false;
    double standing = 0.0;
};
ContrastingRegion find_contrasting_region(const cv::Mat &picture, const cv::Mat &grey = cv::Mat());

// The spectral residual's most salient region alone, for pictures whose
// subject differs from its ground only in shape and arrangement.
std::optional<SalientRegion> find_spectral_residual_region(const cv::Mat &picture, const cv::Mat &grey = cv::Mat());

// grey when it is given, else the picture (grey, BGR or BGRA) in grey levels.
cv::Mat given_or_grey(const cv::Mat &picture, const cv::Mat &grey);

} // namespace vemora
