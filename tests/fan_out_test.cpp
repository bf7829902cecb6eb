// SPDX-License-Identifier: GPL-3.0-or-later
// Work fanned out over threads: every piece done once, on however many
// threads the system grants, and a worker's error passed on only once
// every worker has returned; OpenCV's loops run on it.
#include "util/fan_out.h"
#include "util/opencv_loops.h"
#include "support/refused_side_threads.h"

#include <gtest/gtest.h>

#include <link.h>
#include <sched.h>

#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace vemora;

namespace {

// Counts as a worker leaves, also when it throws.
struct Leaving {
    std::atomic<int> &left;
    ~Leaving() { ++left; }
};

TEST(FanOut, DoesEveryPieceOnceOnTheWorkersGranted)
{
    struct Case {
        unsigned workers;
        std::size_t pieces;
        bool refused;
    };
    const Case cases[] = {{0, 5, false}, {1, 100, false}, {2, 1, false},   {4, 1000, false},
                          {16, 0, false}, {4, 1000, true}, {16, 37, true}};
    for (const Case &c : cases) {
        const std::string name = std::to_string(c.workers) + " workers, " + std::to_string(c.pieces) + " pieces" +
                                 (c.refused ? ", side threads refused" : "");
        std::atomic<std::size_t> next{0};
        const auto done = std::make_unique<std::atomic<int>[]>(c.pieces);
        const auto calls = std::make_unique<std::atomic<int>[]>(16);
        refuse_side_threads_for_testing(c.refused);
        fan_out(c.workers, [&](unsigned worker) {
            ASSERT_LT(worker, std::max(c.workers, 1u));
            ++calls[worker];
            for (std::size_t piece = next++; piece < c.pieces; piece = next++)
                ++done[piece];
        });
        refuse_side_threads_for_testing(false);
        for (std::size_t piece = 0; piece < c.pieces; ++piece) {
            ASSERT_EQ(done[piece].load(), 1) << name << ": piece " << piece;
        }
        EXPECT_EQ(calls[0].load(), 1) << name << ": the calling thread works";
        for (unsigned worker = 1; worker < 16; ++worker) {
            EXPECT_LE(calls[worker].load(), c.refused ? 0 : 1) << name << ": worker " << worker;
        }
    }
}

TEST(FanOut, PassesOnTheFirstErrorOnceEveryWorkerHasReturned)
{
    // The thrower fails as it starts; the others fail only once told to
    // stop, so the thrower's error is always the first.
    for (unsigned thrower : {0u, 2u}) {
        std::atomic<bool> stopped{false};
        std::atomic<int> stops{0}, entered{0}, left{0};
        std::atomic<std::size_t> next{0};
        constexpr std::size_t kPieces = 100000;
        auto work = [&](unsigned worker) {
            ++entered;
            const Leaving leaving{left};
            if (worker == thrower)
                throw std::runtime_error("first");
            for (std::size_t piece = next++; piece < kPieces; piece = next++)
                if (stopped)
                    throw std::runtime_error("later");
        };
        auto stop = [&] {
            ++stops;
            stopped = true;
        };
        try {
            fan_out(4, work, stop);
            ADD_FAILURE() << "worker " << thrower << "'s error was not passed on";
        } catch (const std::runtime_error &error) {
            EXPECT_EQ(std::string(error.what()), "first") << "thrown by worker " << thrower;
        }
        EXPECT_EQ(stops.load(), 1) << "thrown by worker " << thrower;
        EXPECT_EQ(left.load(), entered.load()) << "thrown by worker " << thrower;
    }
}

// A thread kept to some of the cores (as taskset or a container's cpuset
// keeps a process) counts only those.
TEST(FanOut, EveryCoreCountsTheCoresAllowed)
{
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    EXPECT_EQ(every_core(), static_cast<unsigned>(CPU_COUNT(&allowed)));
    std::vector<int> cores;
    for (int core = 0; core < CPU_SETSIZE && cores.size() < 2; ++core)
        if (CPU_ISSET(core, &allowed))
            cores.push_back(core);
    for (std::size_t kept = 1; kept <= cores.size(); ++kept) {
        unsigned counted = 0;
        std::thread([&] {
            cpu_set_t some;
            CPU_ZERO(&some);
            for (std::size_t i = 0; i < kept; ++i)
                CPU_SET(cores[i], &some);
            if (sched_setaffinity(0, sizeof some, &some) == 0)
                counted = every_core();
        }).join();
        EXPECT_EQ(counted, kept);
    }
}

bool library_loaded(const std::string &name)
{
    auto check = [](dl_phdr_info *info, std::size_t, void *wanted) -> int {
        return std::string(info->dlpi_name).find(*static_cast<const std::string *>(wanted)) != std::string::npos;
    };
    return dl_iterate_phdr(check, const_cast<std::string *>(&name)) != 0;
}

TEST(FanOut, RunsOpenCvLoops)
{
    run_opencv_loops_on_fan_out();
    EXPECT_EQ(cv::getNumThreads(), static_cast<int>(every_core()));
    constexpr int kTasks = 1000;
    for (bool refused : {false, true}) {
        refuse_side_threads_for_testing(refused);
        const auto done = std::make_unique<std::atomic<int>[]>(kTasks);
        std::atomic<int> elsewhere{0};
        const std::thread::id caller = std::this_thread::get_id();
        // Nested loops run on the thread that meets them, as OpenCV's own pools do.
        cv::parallel_for_(cv::Range(0, kTasks), [&](const cv::Range &range) {
            cv::parallel_for_(range, [&](const cv::Range &inner) {
                for (int task = inner.start; task < inner.end; ++task)
                    ++done[task];
            });
            elsewhere += std::this_thread::get_id() != caller;
        });
        refuse_side_threads_for_testing(false);
        // Only fan_out's refusal keeps every piece on the calling thread.
        if (refused) {
            EXPECT_EQ(elsewhere.load(), 0);
        }
        for (int task = 0; task < kTasks; ++task) {
            ASSERT_EQ(done[task].load(), 1) << "task " << task << (refused ? ", side threads refused" : "");
        }
    }
    // What a loop's body throws reaches the loop's caller.
    EXPECT_THROW(cv::parallel_for_(cv::Range(0, kTasks),
                                   [](const cv::Range &range) {
                                       if (range.start <= kTasks / 2 && kTasks / 2 < range.end)
                                           CV_Error(cv::Error::StsError, "a body's error");
                                   }),
                 cv::Exception);
    // TBB, OpenCV's own pool here, loads its allocator as it starts.
    EXPECT_FALSE(library_loaded("libtbbmalloc"));
}

} // namespace
