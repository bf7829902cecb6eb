// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <opencv2/core/mat.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vemora {

// A PNG's pHYs: pixels per metre, or (unit 0) the pixels' aspect only.
struct PngPhys {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    bool per_metre = true;
};

// What a PNG carries beside its pixels, written before them in libpng's
// order: iCCP, pHYs, eXIf, then the XMP as iTXt "XML:com.adobe.xmp". What
// libpng would refuse to write is left out: a profile of another colour
// space than the picture's (grey for grey, RGB for colour) or whose header
// does not state its length, EXIF that is no TIFF structure, XMP holding a
// zero byte, and anything a chunk cannot hold. With none of them set the
// bytes are those of a PNG without.
struct PngAncillary {
    std::vector<unsigned char> icc;
    std::optional<PngPhys> phys;
    std::vector<unsigned char> exif;
    std::string xmp;
};

// The picture as PNG bytes, encoded the way every output PNG is: 8-bit
// grey, colour (BGR in, RGB out) or colour with alpha (BGRA in, RGBA out;
// other types go through OpenCV's encoder), deflate at level 1 with run-length matching, and per row the
// filter that suits a mosaic: "up" for a row equal to the one above, which
// then is all zeros, "sub" otherwise, which turns each flat run into zeros.
// With threads > 1 the rows are deflated in bands on that many threads and
// the bands joined into one stream, as pigz does; the pixels are the same
// for any number of threads. Throws ProblemThrown when the encoder fails.
std::vector<unsigned char> encode_png(const cv::Mat &img, unsigned threads = 1, const PngAncillary &ancillary = {});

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
    // up to threads threads and returns the PNG, with the ancillary chunks.
    std::vector<unsigned char> finish(unsigned threads, const PngAncillary &ancillary = {});

private:
    struct Bands;
    std::unique_ptr<Bands> bands_;
};

} // namespace vemora
