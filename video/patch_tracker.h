// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <opencv2/core/mat.hpp>

#include <optional>

namespace vemora {

// Follows a small patch of a picture from one copy of a frame to a later
// one, by matching it near where it was last seen. Between two searches
// for the subject this keeps up with a subject that moves, at a few
// hundredths of a search's cost.
class PatchTracker {
public:
    // Starts following the patch around at in grey (8-bit, one channel).
    // A patch too flat to be told from its surroundings is not followed.
    void start(const cv::Mat &grey, cv::Point at);
    void stop() { patch_.release(); }
    bool following() const { return !patch_.empty(); }

    // Where the patch's middle is in grey, a later copy of the same size;
    // nothing when nothing near its last place looks like it (it is then
    // no longer followed). Each match renews the patch, so a subject that
    // turns or changes its light is still followed.
    std::optional<cv::Point> find(const cv::Mat &grey);

private:
    cv::Mat patch_;
    cv::Point corner_; // the patch's top left corner in the copy it was taken from
    cv::Point middle_; // the followed point, from that corner
};

} // namespace vemora
