// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

namespace vemora {

// How the block width grows from ring to ring: by a fixed number of pixels
// or by a factor.
enum class GrowthType { Linear, Exponential };

// "Linear" or "Exponential", as the form and the messages name them.
constexpr std::string_view text_of(GrowthType growth)
{
    return growth == GrowthType::Exponential ? "Exponential" : "Linear";
}

// The growth type a text names, compared without regard to case; nothing
// for any other text.
std::optional<GrowthType> growth_type_from_text(std::string_view text);

} // namespace vemora
