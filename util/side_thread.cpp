// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/side_thread.h"

namespace vemora {

// Weak: a test program links tests/support's definition in its place, so the
// program itself carries no test switch.
[[gnu::weak]] bool side_threads_refused() { return false; }

} // namespace vemora
