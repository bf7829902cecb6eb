// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

namespace vemora {

// How a block's colour is chosen from the pixels under it: the most
// frequent colour, a random one of its colours, or their average.
enum class ColourMode { MaxColor, Random, Average };

// "MaxColor", "Random" or "Average", as the form and the messages name them.
constexpr std::string_view text_of(ColourMode mode)
{
    switch (mode) {
    case ColourMode::Random:
        return "Random";
    case ColourMode::Average:
        return "Average";
    case ColourMode::MaxColor:
        break;
    }
    return "MaxColor";
}

// The mode a text names, compared without regard to case; nothing for any
// other text.
std::optional<ColourMode> colour_mode_from_text(std::string_view text);

} // namespace vemora
