// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "net/geometry.h"
#include "util/problem.h"

#include <opencv2/core/mat.hpp>

#include <memory>
#include <string>

namespace vemora {

struct VideoInput;

// A video opened to look at single frames, as the window's preview does:
// each frame as it is shown (upright), 8-bit BGR, the same pixels the
// conversion makes its mosaic from.
class VideoFrames {
public:
    // Opens the video at path; the problem is the one a conversion of it
    // would give (no video stream, a codec it cannot decode, a cut-off
    // container, ...).
    static Result<std::shared_ptr<VideoFrames>> open(const std::string &path);
    ~VideoFrames();
    VideoFrames(const VideoFrames &) = delete;
    VideoFrames &operator=(const VideoFrames &) = delete;

    // The frame's size as it is shown.
    ImageSize upright_size() const;
    // The frames the video holds, as the container says or as its length
    // and frame rate make it; at least 1.
    long long frame_count() const { return frameCount_; }
    // Frames per second; 25 where the video does not say.
    double frame_rate() const { return frameRate_; }
    // The frame with this index (0 to frame_count() - 1), found by seeking
    // to the key frame before it and decoding on; past the last frame that
    // decodes, the last one. Not thread-safe: one caller at a time.
    Result<cv::Mat> frame_at(long long index);

private:
    explicit VideoFrames(std::unique_ptr<VideoInput> input, std::string path);

    std::unique_ptr<VideoInput> input_;
    std::string path_;
    long long frameCount_ = 1;
    double frameRate_ = 25;
};

} // namespace vemora
