// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/output_rename_faults.h"

#include "output/output_set.h"

namespace vemora {

namespace {
std::function<int(int)> hook;
int renames = 0;
} // namespace

// Overrides output's weak definition in every program that sets a hook,
// since setting one links this file.
int output_rename_fault() { return hook ? hook(++renames) : 0; }

void on_output_renames_for_testing(std::function<int(int)> next)
{
    hook = std::move(next);
    renames = 0;
}

} // namespace vemora
