// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "util/arriving_rows.h"
#include "colour/colour_list.h"
#include "colour/colour_mode.h"
#include "net/net_generator.h"

#include <opencv2/core/mat.hpp>

#include <cstdint>
#include <functional>
#include <vector>

namespace vemora {

// The colour one block gets, and how opaque it is: 255 for a picture
// without alpha. A block none of whose pixels can be seen is not shown at
// all (no rect in the SVG).
struct BlockColour {
    PackedColor color = 0;
    std::uint8_t alpha = 255;
    bool shown = true;
};

// Told how many blocks have been taken up so far, on the calling thread;
// may throw to stop the work, which then ends on every thread.
using BlocksTaken = std::function<void(std::size_t blocks)>;

// Thrown by the colour stage when the rows it waits for will never come.
struct PictureAbandoned {};

// What the colour stage copies besides the blocks, and where its picture
// comes from.
struct ColourSource {
    // Copied pixel by pixel from the picture into colorOutput, each row
    // before any block over it is painted: a block over it wins.
    cv::Rect detail;
    // The picture is still being decoded: blocks are taken in the order
    // their rows arrive, the calling thread colours while the decoder
    // works, and the other threads join once the whole picture is there.
    // Null when the picture is complete.
    ArrivingRows *arriving = nullptr;
    // Told, on a colouring thread, that the first rows rows of colorOutput
    // will not change again; calls may come from several threads at once.
    std::function<void(int rows)> rows_final;
};

// How the colour stage colours: the mode and its seed, the threads it may
// use, and who hears how far it has come.
struct ColouringSettings {
    ColourMode mode = ColourMode::MaxColor;
    std::uint64_t seed = 0; // for the modes that draw
    unsigned threads = 1;
    BlocksTaken progress;   // may be empty
};

// Chooses the colour of every block of layers 1 and up, sampled from the
// 8-bit BGR (or BGRA, into a BGRA colorOutput) picture, and paints it into colorOutput, taking the blocks in
// the order of their last rows, so the colour output is finished from the
// top down. The result lists the blocks in table order. Blocks never overlap and Random draws from a
// generator seeded per block, so any number of threads gives the same
// result; with more than one, the blocks are shared out in small chunks.
// A thread the system refuses leaves the work to the others. While rows
// are awaited, progress is called every few milliseconds, so a cancel is
// seen; rows that never come end the work with PictureAbandoned.
std::vector<BlockColour> colour_blocks(const cv::Mat &bgr, const LayerTable &table, cv::Mat &colorOutput,
                                       const ColouringSettings &how, const ColourSource &source = {});

} // namespace vemora
