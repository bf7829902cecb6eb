// SPDX-License-Identifier: GPL-3.0-or-later
#include "salient_region.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/saliency.hpp>

#include <algorithm>
#include <cmath>

namespace vemora {

namespace {

// Spectral residual finds proto-objects at a coarse scale; its authors found
// about 64 pixels a side best. The picture is brought there with INTER_AREA
// here rather than letting the algorithm sample it down, which aliases.
constexpr int kSaliencySide = 64;
// The spectrum treats the picture as repeating, so a plain edge would look
// like a seam and win; a mirrored quarter around it hides the seam.
constexpr int kMirroredFraction = 4;
// The map is smoothed at this fraction of the longer side, so a region wins
// over a single speck.
constexpr double kSmoothingFraction = 1.0 / 16.0;
// The centre weighting's spread as a fraction of each side, chosen on the
// evaluation's tune half (docs/automatic-centre.md, "The centre bell").
constexpr double kCentreSpread = 0.2;
// Below this grey-level spread (of 255) at the saliency scale the picture is
// flat: the map is normalised to 0..1 whatever it holds, so it cannot say so.
constexpr double kFlatSpread = 4.0;
// A region stands out when its smoothed saliency reaches this many times the
// map's mean; evenly patterned pictures stay below.
constexpr double kClearPeak = 1.5;
// The region around the peak: where the smoothed map stays above this share
// of the way from the mean up to the peak.
constexpr double kRegionLevel = 0.5;

cv::Mat saliency_scale(const cv::Mat &grey)
{
    const double factor = std::min(1.0, static_cast<double>(kSaliencySide) / std::max(grey.cols, grey.rows));
    const cv::Size size(std::max(1, static_cast<int>(std::lround(grey.cols * factor))),
                        std::max(1, static_cast<int>(std::lround(grey.rows * factor))));
    cv::Mat small;
    cv::resize(grey, small, size, 0, 0, cv::INTER_AREA);
    return small;
}

// Subjects sit away from the border far more often than on it, and what
// spectral residual finds at the border is mostly the picture's cut: a broad
// bell over the picture weighs each place by its distance from the middle.
cv::Mat centre_weights(cv::Size size)
{
    const cv::Mat across = cv::getGaussianKernel(size.width, size.width * kCentreSpread, CV_32F);
    const cv::Mat down = cv::getGaussianKernel(size.height, size.height * kCentreSpread, CV_32F);
    cv::Mat weights = down * across.t();
    cv::normalize(weights, weights, 1.0, 0.0, cv::NORM_INF);
    return weights;
}

cv::Mat smoothed_saliency(const cv::Mat &small)
{
    const int border = std::max(1, std::max(small.cols, small.rows) / kMirroredFraction);
    cv::Mat mirrored;
    cv::copyMakeBorder(small, mirrored, border, border, border, border, cv::BORDER_REFLECT_101);

    auto residual = cv::saliency::StaticSaliencySpectralResidual::create();
    residual->setImageWidth(mirrored.cols);
    residual->setImageHeight(mirrored.rows);
    cv::Mat map;
    if (!residual->computeSaliency(mirrored, map))
        return {};

    cv::Mat smooth;
    const double sigma = std::max(small.cols, small.rows) * kSmoothingFraction;
    cv::GaussianBlur(map(cv::Rect(border, border, small.cols, small.rows)), smooth, cv::Size(), sigma, sigma,
                     cv::BORDER_REFLECT_101);
    return smooth.mul(centre_weights(smooth.size()));
}

// The saliency-weighted centroid of the connected region around the peak,
// and the region's bounding box, in pixel-edge coordinates of the map.
SalientRegion region_around(const cv::Mat &smooth, cv::Point peak, double level)
{
    cv::Mat above = smooth >= level;
    cv::Mat labels;
    cv::connectedComponents(above, labels, 8, CV_32S);
    const cv::Mat region = labels == labels.at<int>(peak);
    cv::Mat weights = cv::Mat::zeros(smooth.size(), smooth.type());
    smooth.copyTo(weights, region);
    const cv::Moments m = cv::moments(weights);
    return {{m.m10 / m.m00 + 0.5, m.m01 / m.m00 + 0.5}, cv::Rect2d(cv::boundingRect(region))};
}

} // namespace

std::optional<SalientRegion> find_spectral_residual_region(const cv::Mat &picture, const cv::Mat &grey)
{
    const cv::Mat small = saliency_scale(given_or_grey(picture, grey));
    double darkest = 0, brightest = 0;
    cv::minMaxLoc(small, &darkest, &brightest);
    if (brightest - darkest < kFlatSpread)
        return std::nullopt;

    const cv::Mat smooth = smoothed_saliency(small);
    if (smooth.empty())
        return std::nullopt;
    double peak = 0;
    cv::Point at;
    cv::minMaxLoc(smooth, nullptr, &peak, nullptr, &at);
    const double mean = cv::mean(smooth)[0];
    if (!(peak > kClearPeak * mean))   // also false for a map of NaNs
        return std::nullopt;

    const SalientRegion found = region_around(smooth, at, mean + kRegionLevel * (peak - mean));
    const double x = static_cast<double>(picture.cols) / small.cols, y = static_cast<double>(picture.rows) / small.rows;
    return SalientRegion{{found.centre.x * x, found.centre.y * y},
                         {found.box.x * x, found.box.y * y, found.box.width * x, found.box.height * y}};
}

} // namespace vemora
