// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "colour/block_colours.h"
#include "net/net_generator.h"
#include "output/svg_detail.h"

#include <opencv2/core/mat.hpp>

#include <functional>
#include <vector>

namespace vemora {

using Bytes = std::vector<unsigned char>;

// What the writers of the output kinds write from: a converted picture's
// net and blocks, and its PNGs, which may still be encoding on side threads
// (asking for one waits for it).
struct MosaicParts {
    const cv::Mat &picture;
    const Net &net;
    const std::vector<BlockColour> &block_colours;
    std::function<const Bytes &()> net_png;
    std::function<const Bytes &()> colour_png;
    SvgDetail svg_detail = SvgDetail::Rects;
};

} // namespace vemora
