// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <opencv2/core/mat.hpp>

#include <memory>
#include <vector>

namespace vemora {

// The picture as PNG bytes, encoded the way every output PNG is: 8-bit
// grey, colour (BGR in, RGB out) or colour with alpha (BGRA in, RGBA out;
// other types go through OpenCV's encoder), deflate at level 1 with run-length matching, and per row the
// filter that suits a mosaic: "up" for a row equal to the one above, which
// then is all zeros, "sub" otherwise, which turns each flat run into zeros.
// With threads > 1 the rows are deflated in bands on that many threads and
// the bands joined into one stream, as pigz does; the pixels are the same
// for any number of threads. Throws ProblemThrown when the encoder fails.
std::vector<unsigned char> encode_png(const cv::Mat &img, unsigned threads = 1);

// The same PNG of an 8-bit grey or BGR picture that is still being
// painted from the top down: each band of rows is deflated as soon as its
// rows are final, on the thread that says so, and what is left by
// finish(). The bytes are encode_png's whatever the timing.
class GrowingPng {
public:
    explicit GrowingPng(const cv::Mat &img);
    ~GrowingPng();
    GrowingPng(const GrowingPng &) = delete;
    GrowingPng &operator=(const GrowingPng &) = delete;

    // The first rows rows will not change again. Safe to call from several
    // threads at once; throws ProblemThrown when the encoder fails.
    void rows_final(int rows);
    // Once every rows_final call has returned: deflates the bands left on
    // up to threads threads and returns the PNG.
    std::vector<unsigned char> finish(unsigned threads);

private:
    struct Bands;
    std::unique_ptr<Bands> bands_;
};

} // namespace vemora
