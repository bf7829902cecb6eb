// SPDX-License-Identifier: GPL-3.0-or-later
// The look at each input before the batch starts, and the shared setup run
// beside it.
#include "cli/media_probe.h"
#include "support/refused_side_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

using namespace vemora;

TEST(MediaProbe, SharedSetupRunsOnceAndHasEndedWhenTheLooksHave)
{
    for (const std::size_t inputs : {0, 1, 3}) {
        for (const bool refused : {false, true}) {
            const std::string name =
                std::to_string(inputs) + " inputs" + (refused ? ", side threads refused" : "");
            std::atomic<int> runs{0};
            std::atomic<bool> ended{false};
            refuse_side_threads_for_testing(refused);
            const std::vector<MediaKind> kinds =
                media_kinds_of(std::vector<std::string>(inputs, "no such picture.png"), [&] {
                    ++runs;
                    volatile unsigned spent = 0; // work enough for an early return to be caught
                    for (unsigned i = 0; i < 20'000'000; ++i)
                        spent = spent + i;
                    ended = true;
                });
            refuse_side_threads_for_testing(false);
            EXPECT_EQ(kinds, std::vector<MediaKind>(inputs, MediaKind::Picture)) << name;
            EXPECT_EQ(runs.load(), 1) << name;
            EXPECT_TRUE(ended.load()) << name;
        }
    }
}
