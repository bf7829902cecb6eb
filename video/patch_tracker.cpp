// SPDX-License-Identifier: GPL-3.0-or-later
#include "patch_tracker.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace vemora {

namespace {

// The patch: an eighth of the copy's shorter side (37 pixels of a
// 160,000-pixel 16:9 copy), large enough to carry a face's or a figure's
// features, small enough to be mostly subject.
int patch_side(const cv::Mat &grey) { return std::max(8, std::min(grey.cols, grey.rows) / 8); }

// Patches flatter than this (standard deviation in grey levels) match
// anywhere about as well as in their place.
constexpr double kFlatPatch = 3.0;
// A best match below this normalised correlation is something else.
constexpr double kLeastLikeness = 0.5;

} // namespace

void PatchTracker::start(const cv::Mat &grey, cv::Point at)
{
    patch_.release();
    const int side = patch_side(grey);
    const cv::Rect box = cv::Rect(at.x - side / 2, at.y - side / 2, side, side) & cv::Rect(0, 0, grey.cols, grey.rows);
    if (box.width < side / 2 || box.height < side / 2)
        return;
    cv::Scalar mean, deviation;
    cv::meanStdDev(grey(box), mean, deviation);
    if (deviation[0] < kFlatPatch)
        return;
    patch_ = grey(box).clone();
    corner_ = box.tl();
    middle_ = at - box.tl();
}

std::optional<cv::Point> PatchTracker::find(const cv::Mat &grey)
{
    if (patch_.empty())
        return std::nullopt;
    // The patch may have moved by its own side since it was last seen:
    // a subject crossing the frame in two seconds, seen every fifth frame.
    const int reach = std::max(patch_.cols, patch_.rows);
    const cv::Rect window = cv::Rect(corner_.x - reach, corner_.y - reach, patch_.cols + 2 * reach,
                                     patch_.rows + 2 * reach)
                            & cv::Rect(0, 0, grey.cols, grey.rows);
    if (window.width < patch_.cols || window.height < patch_.rows) {
        stop();
        return std::nullopt;
    }
    cv::Mat likeness;
    cv::matchTemplate(grey(window), patch_, likeness, cv::TM_CCOEFF_NORMED);
    double best = 0;
    cv::Point where;
    cv::minMaxLoc(likeness, nullptr, &best, nullptr, &where);
    if (!(best >= kLeastLikeness)) {
        stop();
        return std::nullopt;
    }
    const cv::Point found = window.tl() + where + middle_;
    start(grey, found);
    return found;
}

} // namespace vemora
