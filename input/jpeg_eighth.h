// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <opencv2/core/mat.hpp>

#include <optional>
#include <string>

namespace vemora {

// A JPEG at an eighth of its size, each 8 x 8 block its mean colour (its DC
// coefficient), in 8-bit BGR: the picture libjpeg gives at scale 1/8, to
// within a grey level or two (the chroma of subsampled pictures is
// interpolated from the means, where libjpeg uses a few more coefficients).
//
// At that scale nearly all of a decode's time is reading the Huffman-coded
// data, and libjpeg reads it on one thread. Here two read it at once: one
// from the start, one from the middle of the data, where it cannot know
// where a block begins; its guesses fall into step with the real blocks
// after a few codes (Huffman codes resynchronise), and the first thread,
// arriving there, takes over the second's blocks from the first block
// start both found.
//
// readers is how many threads read the data: 2, or 1 where other work keeps
// a core busy meanwhile (two cost about a third more processor time than
// one alone: a fresh thread, its buffers, the blocks handed over).
//
// Nothing for JPEGs this does not read (progressive or arithmetic-coded,
// with restart markers, 12-bit, CMYK or RGB, chroma sampled other than once
// per 1 x 1, 2 x 1, 1 x 2 or 2 x 2 luma blocks, turned by an orientation tag,
// several scans), nor for data that does not decode cleanly to the last
// block: the caller then decodes through libjpeg, which says what is wrong.
std::optional<cv::Mat> decode_jpeg_eighth(const std::string &path, unsigned readers = 2) noexcept;

} // namespace vemora
