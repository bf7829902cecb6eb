// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/growth_type.h"

#include "util/text_match.h"

namespace vemora {

// Compares the text with each type's own name, so "linear" gives Linear and an empty text gives
// nothing.
std::optional<GrowthType> growth_type_from_text(std::string_view text)
{
    for (GrowthType growth : {GrowthType::Linear, GrowthType::Exponential})
        if (equals_ignoring_case(text, text_of(growth)))
            return growth;
    return std::nullopt;
}

} // namespace vemora
