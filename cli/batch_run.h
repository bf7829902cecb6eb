// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/batch_options.h"
#include "cli/batch_report.h"

namespace vemora {

class TerminalProgress;

// Converts a batch: claims the output names in input order (a picture whose
// names an earlier one holds is refused), creates the output folder, then
// converts the other pictures, up to options.jobs at a time (0: one per
// core), each in a process of its own, and records how each ended. The
// report prints each picture's lines as soon as every earlier picture's
// are out. With progress, the running pictures are shown on it.
void run_batch(const BatchOptions &options, BatchReport &report, TerminalProgress *progress);

} // namespace vemora
