// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ff_handles.h"

#include <opencv2/core/mat.hpp>

namespace vemora {

// Decoded frames to the 8-bit BGR pictures the mosaic is made from, turned
// upright, and mosaics back to frames in the encoder's pixel format and
// stored orientation. Keeps its converters between frames of one size.
class FramePixels {
public:
    // Frames are stored width x height (a frame of another size, which a
    // stream may switch to, is scaled to it) and turned by rotation degrees
    // clockwise to be shown.
    FramePixels(int width, int height, int rotation) : width_(width), height_(height), rotation_(rotation) {}

    // The frame as it is shown: upright, 8-bit BGR, over a padded buffer
    // (rows need not follow each other).
    cv::Mat upright_bgr(const AVFrame &frame);
    // Fills target (its size and pixel format set, its buffers allocated)
    // from the upright mosaic, turned back to the stored orientation. The
    // mosaic may be any BGR picture; swscale reads a padded copy of it.
    void to_frame(const cv::Mat &upright, AVFrame &target);

    // What a converter was made for: sizes, formats, and the YUV side's
    // matrix, range and chroma siting.
    struct Conversion {
        int width = 0, height = 0, toWidth = 0, toHeight = 0;
        int from = -1, to = -1;
        int matrix = 0, sourceFull = 0, targetFull = 0;
        int sourceH = 0, sourceV = 0, targetH = 0, targetV = 0;
        bool operator==(const Conversion &other) const;
    };

private:
    int width_;
    int height_;
    int rotation_;
    ff::Scaler toBgr_;
    ff::Scaler fromBgr_;
    Conversion toBgrMade_;
    Conversion fromBgrMade_;
    cv::Mat stored_;
};

// Turns a stored picture clockwise by degrees (0, 90, 180, 270), or back.
cv::Mat turned(const cv::Mat &picture, int degrees);
// The same into target, in target's own buffer where it has the turned size.
void turn_into(const cv::Mat &picture, int degrees, cv::Mat &target);

// A rows x cols BGR picture in a buffer that swscale may read and write:
// FFmpeg's converters work in steps of several pixels and go past the end
// of an exact-size picture (tens of bytes at some widths), so rows are
// aligned to 64 bytes, as av_image_alloc aligns them, and a spare row
// follows the last.
cv::Mat padded_bgr(int rows, int cols);

} // namespace vemora
