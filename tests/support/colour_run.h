// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "colour/colour_mode.h"

#include <opencv2/core/mat.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace vemora {
class ArrivingRows;
class Net;
}

namespace vemora::testing {

// Everything one colour stage produced.
struct ColouredMosaic {
    cv::Mat raster;
    std::vector<unsigned char> png;
    std::string svg;
    std::vector<int> progress;
};

// Runs the colour stage on a finished net into a temporary folder (no fixed
// copy) and collects its outputs. threads 0 keeps the generator's default.
// With arriving, the picture's rows are still being filled in.
ColouredMosaic colour_net(const cv::Mat &picture, const Net &net, ColourMode mode, std::uint64_t seed = 7,
                          unsigned threads = 0, ArrivingRows *arriving = nullptr);

} // namespace vemora::testing
