// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "conversion/output_kinds.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vemora {

// The output names of one run, claimed in input order before any picture
// converts, so that no picture overwrites what an earlier one of the same
// run wrote. For each picture: the earlier picture whose output names its
// own would take, or nothing when its names are free. Names are compared as
// the file system sees them, byte for byte in the one output folder; a
// picture named twice clashes with itself. A picture that clashes claims
// nothing, and an earlier picture keeps its names whether or not it converts.
std::vector<std::optional<std::size_t>> output_clashes(const std::string &output_dir,
                                                       const std::vector<std::string> &images,
                                                       const std::vector<MediaKind> &media = {});

} // namespace vemora
