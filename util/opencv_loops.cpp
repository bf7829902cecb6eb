// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/opencv_loops.h"

#include "util/fan_out.h"

#include <opencv2/core/parallel/parallel_backend.hpp>

#include <algorithm>
#include <atomic>
#include <memory>

namespace vemora {

namespace {

thread_local int workerIndex = 0;

class FanOutLoops final : public cv::parallel::ParallelForAPI {
public:
    void parallel_for(int tasks, FN_parallel_for_body_cb_t body, void *data) override
    {
        std::atomic<int> next{0};
        const unsigned workers = std::min(static_cast<unsigned>(threads_.load()), static_cast<unsigned>(tasks));
        // OpenCV catches what a body throws and rethrows it after the loop.
        fan_out(workers, [&](unsigned worker) {
            const int outer = workerIndex;
            workerIndex = static_cast<int>(worker);
            for (int task = next++; task < tasks; task = next++)
                body(task, task + 1, data);
            workerIndex = outer;
        });
    }

    int getThreadNum() const override { return workerIndex; }
    int getNumThreads() const override { return threads_; }

    // OpenCV's meaning: 0 runs loops on the calling thread alone, a
    // negative number as many threads as cores.
    int setNumThreads(int threads) override
    {
        const int before = threads_;
        threads_ = threads < 0 ? static_cast<int>(every_core()) : std::max(threads, 1);
        return before;
    }

    const char *getName() const override { return "fan_out"; }

private:
    std::atomic<int> threads_{static_cast<int>(every_core())};
};

} // namespace

void run_opencv_loops_on_fan_out()
{
    // Not passing the thread count on: OpenCV would start TBB's arena with it.
    cv::parallel::setParallelForBackend(std::make_shared<FanOutLoops>(), false);
}

} // namespace vemora
