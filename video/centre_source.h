// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "video/centre_path.h"

#include "conversion/conversion.h"

#include <opencv2/core/mat.hpp>

#include <string>
#include <vector>

namespace vemora {

// Where a video's centre is, frame by frame: still (the parameters'
// centre), along the request's keyframes, or following the subject that
// the request's chooser finds on every few frames.
class CentreSource {
public:
    // params is the conversion's: the first search may set its detail size
    // (a detail area sized to the subject).
    CentreSource(const ConversionRequest &request, NetParameters &params, ImageSize size);

    bool follows_subject() const { return static_cast<bool>(request_.choose_center); }

    // The centre for the next frame, shown at seconds (upright BGR); a
    // warning of the search (an unreadable cascade) goes to warnings once.
    Point at(double seconds, const cv::Mat &upright, std::vector<std::string> &warnings);

    // Why the centre lay where it did on the first frame, and why the
    // detail area is that large: the search's words.
    const std::string &first_reason() const { return firstReason_; }
    const std::string &detail_reason() const { return detailReason_; }

private:
    CentreChoice search_reduced(const cv::Mat &upright) const;

    const ConversionRequest &request_;
    NetParameters &params_;
    SubjectFollower follower_;
    long long frame_ = 0;
    std::string firstReason_, detailReason_;
};

} // namespace vemora
