// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/refused_side_threads.h"

#include "util/side_thread.h"

#include <atomic>

namespace vemora {

namespace {
std::atomic<bool> refused{false};
}

// Overrides util's weak definition in every program that switches the
// refusal, since switching it links this file.
bool side_threads_refused() { return refused.load(); }

void refuse_side_threads_for_testing(bool refuse) { refused = refuse; }

} // namespace vemora
