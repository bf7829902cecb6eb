// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "net/geometry.h"
#include "util/problem.h"

#include <opencv2/core.hpp>

#include <optional>
#include <string>

namespace vemora {

// Pictures are searched for a subject at about this many pixels: faces and
// salient regions worth a detail area are still clear, and a 24 MP photo costs
// no more than a small one.
constexpr double kSuggestionPixels = 1'000'000.0;

// A large JPEG is read for the search at the coarsest reduction (1/2, 1/4,
// 1/8) that keeps at least this many pixels, then brought to the search size:
// the cascades find on it what they find on a finer copy
// (docs/automatic-centre.md, "The reduced copy").
constexpr double kLeastReducedPixels = 300'000.0;

// A copy is at most this long: a strip many times longer than wide would
// otherwise spend its megapixel on length, and the cascades' smallest
// windows would then cover most of a copy tens of pixels across and
// thousands long (100 x 20000 pixels took 1.6 s to search). Pictures up to
// about 16 times longer than wide are not affected.
constexpr int kLongestSuggestionSide = 4096;

// The size of the copy a picture of this size is searched on: about
// kSuggestionPixels with the aspect kept, at most kLongestSuggestionSide
// long, never larger than the picture.
cv::Size suggestion_size(cv::Size picture);

// The picture shrunk (INTER_AREA) to suggestion_size; a picture that is
// already that small is returned as it is (shared, not copied), never enlarged.
cv::Mat scale_for_suggestion(const cv::Mat &picture);

// The pixel of an axis of full_length that holds the position `edge`, given in
// a copy of that axis scaled to scaled_length. Positions count pixel edges:
// pixel i of the copy spans [i, i + 1), so its centre is i + 0.5.
int to_full_pixel(double edge, int scaled_length, int full_length);

// What the search looks at: the copy at suggestion_size, and the size of the
// whole picture it stands for (as decode_picture gives it, turned by an
// orientation tag).
struct SuggestionCopy {
    cv::Mat scaled;
    ImageSize full_size;
};

// The copy read from a JPEG's file through a reduced decode (a fraction of
// the whole decode's time and memory), then brought to suggestion_size
// (shrunk, or enlarged from a reduction under kSuggestionPixels). Nothing
// for other formats, JPEGs too small to reduce to kLeastReducedPixels, and
// files decode_picture would refuse or the reduced decode fails on: the
// caller then decodes the whole picture. readers as for decode_reduced_jpeg.
std::optional<SuggestionCopy> read_reduced_suggestion_copy(const std::string &path, unsigned readers = 2);

// The copy of any picture file: read_reduced_suggestion_copy where it
// gives one, else the whole picture decoded and scaled for the suggestion
// (with decode_picture's problem when it cannot be decoded). The batch
// program's --center auto looks at this copy: a caller that starts from a
// file and searches it finds the same centre. Never throws.
Result<SuggestionCopy> read_suggestion_copy(const std::string &path);

} // namespace vemora
