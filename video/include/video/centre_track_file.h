// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "conversion/conversion.h"

#include <string>
#include <vector>

namespace vemora {

// Reads a centre track, "seconds,x,y" a line, from the regular file at
// path (parse_centre_track says what is accepted); the problem says why
// it could not be read.
Result<std::vector<CentreKeyframe>> read_centre_track(const std::string &path);

} // namespace vemora
