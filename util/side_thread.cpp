#include "util/side_thread.h"

#include <atomic>

namespace vemora {

namespace {
std::atomic<bool> refuseForTesting{false};
}

bool side_threads_refused() { return refuseForTesting.load(); }

void refuse_side_threads_for_testing(bool refuse) { refuseForTesting = refuse; }

} // namespace vemora
