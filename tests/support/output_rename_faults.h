// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace vemora {

// Calls the hook before each rename that moves an output into place, with
// the rename's number counted from 1 from this call on; the rename fails
// with the error number the hook returns (0: it goes ahead). A hook may
// also end the process there, as a kill would. An empty hook stops it.
// Linking this replaces the programs' answer of output/output_set.h's
// output_rename_fault().
void on_output_renames_for_testing(std::function<int(int)> hook);

} // namespace vemora
