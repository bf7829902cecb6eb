// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace vemora {

// ASCII comparison without regard to case, for the few fixed words the
// form and the command line take.
constexpr bool equals_ignoring_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

} // namespace vemora
