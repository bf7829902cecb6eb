// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/number_text.h"

#include <sstream>

namespace vemora {

// Writes numbers as text for people to read, whole ones grouped by commas, others to ten
// significant digits.
std::string with_thousands(std::int64_t value)
{
    std::string digits = std::to_string(value);
    const int firstDigit = value < 0 ? 1 : 0;
    // Works from the right: 1234567 gets commas at 4, then 1. Stopping above firstDigit keeps -123
    // from becoming -,123.
    for (int i = static_cast<int>(digits.size()) - 3; i > firstDigit; i -= 3)
        digits.insert(static_cast<std::size_t>(i), ",");
    return digits;
}

std::string number_text(double value)
{
    std::ostringstream out;
    out.precision(10);
    out << value;
    return out.str();
}

} // namespace vemora
