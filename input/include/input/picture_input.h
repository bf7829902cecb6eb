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
// The same, but a picture whose file declares transparency (a PNG with an
// alpha channel or tRNS, a WebP with alpha, a HEIF or AVIF with an alpha
// image, a GIF whose first frame has a transparent index) comes as 8-bit four-channel
// BGRA, all opaque or not, its colours those decode_picture gives.
DecodedPicture decode_picture_with_alpha(const std::string &path) noexcept;
// Whether decode_picture_with_alpha gives the file four channels, from its
// header alone.
bool picture_declares_alpha(const std::string &path) noexcept;
// The same for a file already in memory; path only names it in messages.
DecodedPicture decode_picture_bytes(const std::vector<unsigned char> &bytes, const std::string &path) noexcept;

// A picture decoded for the screen: a copy no larger than showing it needs,
// with the size the picture has when decode_picture decodes it whole.
struct ScreenCopy {
    cv::Mat image; // 8-bit BGR, the whole picture scaled down (never up) with its aspect kept
    cv::Size full; // orientation applied, as decode_picture gives it
};

// Decodes the picture for showing it fitted into a box of that many pixels,
// either way round, with at least min_pixels pixels where the picture has
// them. A JPEG is decoded at the smallest reduction (1/2, 1/4, 1/8) that
// still covers that, which costs a fraction of decoding it whole; other
// formats are decoded whole and shrunk. Applies the orientation tag and
// refuses exactly what decode_picture refuses, with the same problems.
// A JPEG's reduced decode is kept (the last one only) while its file stays
// as it was: decode_reduced_jpeg at the same reduction takes it, so the
// window's Auto decodes nothing again.
Result<ScreenCopy> decode_screen_copy(const std::string &path, cv::Size box, double min_pixels = 0) noexcept;
// The same, but a picture decode_picture_with_alpha gives four channels
// comes as 8-bit BGRA with its colours premultiplied by alpha, for showing
// over a background.
Result<ScreenCopy> decode_screen_copy_with_alpha(const std::string &path, cv::Size box,
                                                 double min_pixels = 0) noexcept;

// decode_screen_copy's reduced decode of a JPEG alone, at the coarsest of
// 1/8, 1/4 and 1/2 that still keeps at least `at_least` pixels, as decoded
// (the caller brings it to the size it needs). Nothing for other formats,
// for a JPEG too small to reduce, and for every file that decode_picture
// refuses or whose reduced decode fails: the caller then decodes the whole
// picture, which says why. readers: how many threads read a baseline JPEG's
// eighth (1 where other work keeps a core busy meanwhile). Never throws.
std::optional<ScreenCopy> decode_reduced_jpeg(const std::string &path, std::int64_t at_least,
                                              unsigned readers = 2) noexcept;

// The output file stem of an input path: the base name without its last
// extension ("photo.jpg" gives "photo", "photo" stays "photo", ".png" gives "").
std::string file_stem(const std::string &path);

// Why the path names no file to read: it does not exist, is a folder, or is
// no regular file (a FIFO, a device); nothing when it is a regular file.
std::optional<Problem> input_file_problem(const std::string &path);

} // namespace vemora
