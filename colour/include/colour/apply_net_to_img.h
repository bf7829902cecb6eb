// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "colour/block_colours.h"
#include "colour/colour_mode.h"
#include "util/fan_out.h"

#include <opencv2/core/mat.hpp>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace vemora {

class HostWindow;
class Net;

// Paints every block of a finished net with one colour sampled from the
// picture and copies the detail area pixel by pixel. Computes only: it
// opens, writes and shows nothing.
class vemoraImageGenerator {
public:
    // inputImg is the picture as decoded once, 8-bit BGR, or BGRA for a
    // picture with alpha, whose colour output then has alpha too. It is shared, not
    // copied: inputImg_bgr is the same pixels under the name the colour
    // stage reads them by. paintInto, when it has the picture's size and
    // type, is painted over instead of a fresh picture: a caller that paints
    // one frame after another passes back the last mosaic, which spares the
    // kernel zeroing a fresh one's pages each time.
    vemoraImageGenerator(const cv::Mat &inputImg, const Net &netGeneratorObj, const cv::Mat &paintInto = cv::Mat());

    cv::Mat inputImg;
    cv::Mat inputImg_bgr;
    const Net &netGeneratorObj;
    ColourMode type_color_application = ColourMode::Random;
    double percent_layers_done = 0.0;
    // Makes "Random" reproducible; without it every run draws afresh.
    std::optional<std::uint64_t> random_seed;
    // Threads that colour the blocks, one per core by default; the mosaic is
    // the same for any number.
    unsigned colour_threads = every_core();
    // Set while inputImg is still being decoded: the blocks are coloured as
    // their rows arrive, and PictureAbandoned ends the work when they never do.
    ArrivingRows *arriving_rows = nullptr;
    // Told, on a colouring thread, that the first rows rows of the colour
    // output are final; calls may come from several threads at once.
    std::function<void(int rows)> rows_final;

    // Returns the colour output. Reports the per cent of the layer table
    // coloured, layer by layer, and stops with RunCancelled when the host
    // asks to.
    cv::Mat apply_color_to_net(HostWindow &uiObject);

    // The colour each block of layers 1 and up got, in table order.
    const std::vector<BlockColour> &block_colours() const { return colours_; }
    // The picture apply_color_to_net paints and returns; there from the
    // start, for a reader of its final rows.
    const cv::Mat &colour_output() const { return colorOutput_; }

private:
    cv::Mat colorOutput_;
    std::vector<BlockColour> colours_;
};

} // namespace vemora
