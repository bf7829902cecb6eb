// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/crafted_files.h"

#include <opencv2/core/mat.hpp>

#include <vector>

namespace vemora::testing {

// How a HEIF still is written (from BGR, or BGRA for an alpha image): HEVC
// (HEIC) or AV1 (AVIF), turned as
// libheif's orientation numbers (EXIF's) say by irot/imir properties, with
// an ICC profile and an EXIF block when given.
struct HeifWriting {
    bool av1 = false;
    int orientation = 1;
    Bytes icc;
    Bytes exif; // a TIFF header and its directories
};
Bytes heif_of(const cv::Mat &bgr, const HeifWriting &how = {});
// The primary image as libheif itself decodes it (its transformations
// applied), 8-bit BGR; empty when libheif refuses it.
cv::Mat libheif_decoded(const Bytes &heif);
// The ICC profile libheif finds in the primary image; empty for none.
Bytes libheif_icc(const Bytes &heif);
// A tiny HEIC whose header claims width x height pixels (at most 65535 a side).
Bytes heif_claiming(unsigned width, unsigned height);

// The colours gif_of can give exactly: each channel a multiple of 51.
cv::Mat on_gif_palette(const cv::Mat &bgr);
// A GIF of the frames (all the same size), each brought to a 216-colour
// palette; one frame gives a still. Each frame's graphic control names the
// palette index transparent when it is not -1 (0 is black).
Bytes gif_of(const std::vector<cv::Mat> &frames, bool interlaced = false, int transparent = -1);
// A GIF whose logical screen claims width x height pixels (at most 65535 a side).
Bytes gif_claiming(unsigned width, unsigned height);
// An animated WebP of the frames (BGR or BGRA), losslessly, the colours of
// transparent pixels kept.
Bytes animated_webp_of(const std::vector<cv::Mat> &frames);
// An animated PNG whose default image is the first frame.
Bytes apng_of(const std::vector<cv::Mat> &frames);

} // namespace vemora::testing
