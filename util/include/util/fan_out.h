// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace vemora {

// How many threads work that keeps a core busy is worth: one per core the
// process may run on (its affinity), and one when the system cannot tell.
unsigned every_core();

// Runs work(worker) on up to workers threads: worker 0 on the calling
// thread, always, the others on side threads. The work shares itself out, each
// worker taking the next piece until none is left, so a side thread the
// system refuses costs time, never work: the calling thread takes what it
// would have done, and a picture never fails for want of a thread.
//
// Returns once every worker has returned, also when one threw; then the
// first error thrown is rethrown and the later ones are dropped. stop() is
// called once, on the thread that threw first, right after: it tells the
// other workers to take no further piece. It must not throw.
void fan_out(unsigned workers, const std::function<void(unsigned worker)> &work,
             const std::function<void()> &stop = {});

} // namespace vemora
