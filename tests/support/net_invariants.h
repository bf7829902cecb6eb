// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "net/net_parameters.h"

#include <string>

namespace vemora {
class Net;
}

namespace vemora::testing {

// Checks a built net against the plan the validator made for it: blocks
// inside the picture, the plan's ring and block counts, and, when the loop
// ended by its stop rule, every pixel covered once, the last layer empty and
// no more than one ring past the first that reaches all four borders.
// Returns an empty string when every invariant holds, otherwise what broke.
std::string broken_invariant(const Net &net, const NetPlan &plan, int layerLimit);

} // namespace vemora::testing
