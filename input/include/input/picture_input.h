// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "input/pixel_ceiling.h"
#include "util/problem.h"

#include <opencv2/core/mat.hpp>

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

// The output file stem of an input path: the base name without its last
// extension ("photo.jpg" gives "photo", "photo" stays "photo", ".png" gives "").
std::string file_stem(const std::string &path);

} // namespace vemora
