// SPDX-License-Identifier: GPL-3.0-or-later
#include "colour/colour_mode.h"

#include "util/text_match.h"

namespace vemora {

std::optional<ColourMode> colour_mode_from_text(std::string_view text)
{
    // text_of supplies the spellings, so parsing and printing cannot drift apart; a mode added to
    // the enum must also join this list.
    for (ColourMode mode : {ColourMode::MaxColor, ColourMode::Random, ColourMode::Average})
        if (equals_ignoring_case(text, text_of(mode)))
            return mode;
    return std::nullopt;
}

} // namespace vemora
