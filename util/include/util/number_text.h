// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace vemora {

// 933120000 as "933,120,000", for messages.
std::string with_thousands(std::int64_t value);

// A real number as short as it reads well: 1.5, 0.3, 1e+12.
std::string number_text(double value);

} // namespace vemora
