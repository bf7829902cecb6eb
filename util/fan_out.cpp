// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/fan_out.h"

#include "util/side_thread.h"

#include <sched.h>

#include <algorithm>
#include <exception>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace vemora {

namespace {

// The first error any worker threw.
class FirstError {
public:
    // Keeps the exception being handled if none was kept before; true then.
    bool keep()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (error_)
            return false;
        error_ = std::current_exception();
        return true;
    }

    // Only once every worker has returned: nothing writes it any more.
    void rethrow() const
    {
        if (error_)
            std::rethrow_exception(error_);
    }

private:
    std::mutex mutex_;
    std::exception_ptr error_;
};

} // namespace

unsigned every_core()
{
    // The cores this process may run on: under taskset or a container's
    // cpuset that is fewer than the machine has, and a thread per core of
    // the machine would only wait for its turn.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return static_cast<unsigned>(CPU_COUNT(&allowed));
    return std::max(1u, std::thread::hardware_concurrency());
}

void fan_out(unsigned workers, const std::function<void(unsigned worker)> &work, const std::function<void()> &stop)
{
    FirstError error;
    auto failed = [&error, &stop] {
        if (error.keep() && stop)
            stop();
    };
    auto workOnSide = [&work, &failed](unsigned worker) {
        try {
            work(worker);
        } catch (...) {
            failed();
        }
    };
    // Declared after what the side threads use, so that were anything to
    // leave this function early, the futures' destructors join first.
    std::vector<std::future<void>> helpers;
    try {
        helpers.reserve(std::max(workers, 1u) - 1);
        for (unsigned worker = 1; worker < workers; ++worker) {
            auto helper = start_side_thread([&workOnSide, worker] { workOnSide(worker); });
            if (!helper)
                break;
            helpers.push_back(std::move(*helper)); // never throws: reserved
        }
        work(0);
    } catch (...) {
        // A side thread that could not be started for another reason than
        // the system's refusal ends the run like a worker's error.
        failed();
    }
    for (std::future<void> &helper : helpers)
        helper.wait();
    error.rethrow();
}

} // namespace vemora
