// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "patch_tracker.h"
#include "video/centre_path.h"

#include "conversion/conversion.h"

#include <opencv2/core/mat.hpp>

#include <string>
#include <vector>

namespace vemora {

// Where a video's centre is, frame by frame: still (the parameters'
// centre), along the request's keyframes, or following the subject: the
// request's chooser searches a small copy of a frame every half second (and
// whenever the subject is lost from sight), and in between the place it
// chose is followed from copy to copy every few frames.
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
    // A frame shrunk for the search, and how many frame pixels one of its
    // pixels stands for.
    struct SearchCopy {
        cv::Mat bgr, grey;
        double up = 1.0;
    };
    SearchCopy search_copy(const cv::Mat &upright) const;
    SubjectFollower::Search search(const SearchCopy &copy, std::vector<std::string> &warnings);
    SubjectFollower::Search track(const SearchCopy &copy, std::vector<std::string> &warnings);
    // A place of the copy in the frame's pixels, kept where the detail
    // area of side fits.
    Point in_frame(cv::Point in_copy, const SearchCopy &copy, int side) const;

    const ConversionRequest &request_;
    NetParameters &params_;
    ImageSize size_;
    SubjectFollower follower_;
    PatchTracker tracker_;
    long long frame_ = 0;
    long long lastSearch_ = 0; // the frame last searched
    int side_ = 0; // the detail area's side the last search kept the centre inside for
    std::string firstReason_, detailReason_;
};

} // namespace vemora
