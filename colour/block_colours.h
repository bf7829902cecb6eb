#pragma once

#include "colour/colour_list.h"
#include "net/net_generator.h"

#include <opencv2/core/mat.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace vemora {

// The colour one block gets; a mode other than the three paints nothing.
struct BlockColour {
    bool painted = false;
    PackedColor color = 0;
};

// Chooses the colour of every block of layers 1 and up, sampled from the
// 8-bit BGR picture, and paints it into colorOutput. The result lists the
// blocks in table order. Blocks never overlap and Random draws from a
// generator seeded per block, so any number of threads gives the same
// result; with more than one, the blocks are shared out in small chunks.
std::vector<BlockColour> colour_blocks(const cv::Mat &bgr, const LayerTable &table, const std::string &mode,
                                       std::uint64_t seed, cv::Mat &colorOutput, unsigned threads);

} // namespace vemora
