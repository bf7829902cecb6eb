// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "colour/colour_list.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vemora {

// How a block's colour is chosen from the pixels under it: the most
// frequent colour, a random one of its colours, or their average.
enum class ColourMode { MaxColor, Random, Average };

// Chooses one block's colour from the 8-bit BGR picture. The list is the
// thread's own, reused from block to block; a mode that draws takes its
// draw from the seed and the block's number alone, so any order of blocks
// gives the same colours.
using BlockPainter = PackedColor (*)(const cv::Mat &bgr, const RectPair &block, ColourList &list,
                                     std::uint64_t seed, std::uint64_t blockNumber);

// One colouring mode, as every front offers it. A further mode is one more
// row here and its painter (and a radio button in the window's form).
struct ColourModeRow {
    ColourMode mode;
    std::string_view name; // as the form, the messages and --mode spell it
    std::string_view note; // said after the name in the batch program's help; may be empty
    const char *caption;   // the window's radio caption, translated in context "MainWindow"
    const char *radio;     // the object name of the window's radio button
    BlockPainter paint;
    // The same over an 8-bit BGRA picture, from the pixels whose alpha is
    // above 0; the block has at least one.
    BlockPainter paint_visible;
};

// Every mode, in the order the help names them; the first is the default.
const std::vector<ColourModeRow> &colour_mode_rows();

const ColourModeRow &colour_mode_row(ColourMode mode);

// "MaxColor", "Random" or "Average", as the form and the messages name them.
inline std::string_view text_of(ColourMode mode) { return colour_mode_row(mode).name; }

// The mode a text names, compared without regard to case; nothing for any
// other text.
std::optional<ColourMode> colour_mode_from_text(std::string_view text);

// The modes' names joined as "MaxColor, Random or Average"; with their
// notes, "MaxColor (most frequent), Random or Average".
std::string colour_mode_names(bool withNotes = false);

} // namespace vemora
