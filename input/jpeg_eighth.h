// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <opencv2/core/mat.hpp>

#include <cstddef>
#include <optional>
#include <string>

namespace vemora {

// Below this much data a second reader thread costs more than it saves.
constexpr std::size_t kEighthSplitFrom = 256 * 1024;

// A JPEG at an eighth of its size, in 8-bit BGR: the picture libjpeg gives
// at scale 1/8, computed as libjpeg computes it. Each 8 x 8 block of luma,
// and of chroma sampled once per block or per 2 x 1 or 1 x 2 blocks, is its
// mean (its DC coefficient), the chroma repeated; chroma sampled once per
// 2 x 2 luma blocks is each block's 2 x 2 inverse DCT, from its DC and the
// AC coefficients of rows and columns 1, 3, 5 and 7.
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
// one alone: a fresh thread, its buffers, the blocks handed over). The
// second starts only on data of splitFrom bytes or more; one or two
// readers give the same picture or the same refusal.
//
// Nothing for JPEGs this does not read (progressive or arithmetic-coded,
// with restart markers, 12-bit, CMYK or RGB, chroma sampled other than once
// per 1 x 1, 2 x 1, 1 x 2 or 2 x 2 luma blocks, turned by an orientation tag,
// several scans), nor for data that does not decode cleanly to the last
// block or holds a coefficient no 8-bit picture has: the caller then
// decodes through libjpeg, which says what is wrong.
std::optional<cv::Mat> decode_jpeg_eighth(const std::string &path, unsigned readers = 2,
                                          std::size_t splitFrom = kEighthSplitFrom) noexcept;

} // namespace vemora
