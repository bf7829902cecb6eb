// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/arriving_rows.h"

#include <chrono>

namespace vemora {

// Hands a decoder's progress to waiting readers through a row count and an abandoned flag, both
// guarded by one mutex. Each change is made under the lock and then wakes all waiters, as they may
// need different row counts.
void ArrivingRows::publish(int rowsDone)
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        done_ = rowsDone;
    }
    arrived_.notify_all();
}

void ArrivingRows::abandon()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        abandoned_ = true;
    }
    arrived_.notify_all();
}

bool ArrivingRows::wait_for(int rows, const std::function<void()> &whileWaiting)
{
    // Short enough that a cancel is seen at once, long enough to cost nothing.
    constexpr std::chrono::milliseconds kCheckEvery{20};
    std::unique_lock<std::mutex> lock(mutex_);
    while (!abandoned_ && done_ < rows) {
        if (arrived_.wait_for(lock, kCheckEvery) == std::cv_status::timeout && whileWaiting) {
            // The callback runs unlocked, so it can throw or call this object's other methods
            // without a deadlock.
            lock.unlock();
            whileWaiting();
            lock.lock();
        }
    }
    // Abandoning outweighs rows already there: with 100 done, a wait for 50 still returns false.
    return !abandoned_;
}

bool ArrivingRows::abandoned()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return abandoned_;
}

} // namespace vemora
