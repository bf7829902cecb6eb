// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "input/pixel_ceiling.h"
#include "util/problem.h"

#include <opencv2/core/mat.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vemora {

// The decoded picture, 8-bit BGR, or why it could not be decoded.
using DecodedPicture = Result<cv::Mat>;

// Decodes the picture at path once, as 8-bit three-channel BGR: greyscale,
// palette, 16-bit and alpha pictures become plain colour pictures and a
// JPEG's orientation tag is applied. Refuses paths that name no regular
// file, undecodable and cut-off files and pictures above the pixel ceiling,
// reading no more of the file than decoding needs. Never throws: every
// failure, a lack of memory included, comes back as a problem. The path is
// bytes, as the file system has them.
DecodedPicture decode_picture(const std::string &path) noexcept;
// The same for a file already in memory; path only names it in messages.
DecodedPicture decode_picture_bytes(const std::vector<unsigned char> &bytes, const std::string &path) noexcept;

// A JPEG decoded small by the decoder itself, and the size of the whole.
struct ReducedPicture {
    cv::Mat picture;    // 8-bit BGR, turned by its orientation tag as decode_picture turns the whole
    cv::Size full_size; // the size decode_picture gives the whole picture
};

// Decodes a JPEG at 1/8, 1/4 or 1/2 of its sides, the smallest of these that
// still has at least `at_least` pixels (before rounding up), for a look at
// the picture that costs a fraction of its decode. Nothing for other formats,
// for a JPEG too small to reduce, and for every file that decode_picture
// refuses (it makes the same checks first) or whose reduced decode fails:
// the caller then decodes the whole picture, which says why. Never throws.
std::optional<ReducedPicture> decode_reduced_jpeg(const std::string &path, std::int64_t at_least) noexcept;

// The output file stem of an input path: the base name without its last
// extension ("photo.jpg" gives "photo", "photo" stays "photo", ".png" gives "").
std::string file_stem(const std::string &path);

} // namespace vemora
