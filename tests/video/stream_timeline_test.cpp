// SPDX-License-Identifier: GPL-3.0-or-later
// Timestamps placed in the mosaic video: kept where they rise, each part
// moved on where they start over.
#include "../../video/stream_timeline.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vemora {
namespace {

constexpr AVRational kMs{1, 1000};
constexpr int kSound = 0;
constexpr int kVideo = 1;

// One event in the order read: a copied packet of the sound stream or a
// decoded frame of the video stream, in milliseconds, and the time it must
// be written at.
struct Event {
    int stream;
    std::int64_t at;
    std::int64_t duration;
    std::int64_t placed;
};

struct Case {
    const char *name;
    std::int64_t start; // the file's, in AV_TIME_BASE units
    std::vector<Event> events;
    std::vector<double> partStarts; // seconds from the file's start (0 where it has none)
};

std::int64_t place(StreamTimeline &timeline, const Event &event)
{
    if (event.stream == kVideo)
        return timeline.place_frame(kVideo, event.at, event.duration);
    AVPacket packet{};
    packet.stream_index = kSound;
    packet.pts = packet.dts = event.at;
    packet.duration = event.duration;
    timeline.place_packet(packet);
    EXPECT_EQ(packet.pts, packet.dts);
    return packet.pts;
}

TEST(StreamTimeline, EachPartGoesOnAfterTheOneBefore)
{
    const std::vector<Case> cases = {
        {"rising times stay", 0,
         {{kSound, 0, 20, 0}, {kVideo, 10, 100, 10}, {kSound, 20, 20, 20}, {kVideo, 110, 100, 110},
          {kSound, 40, 20, 40}, {kSound, 40, 20, 40}},
         {}},
        {"going back by less than a millisecond stays", 0,
         {{kVideo, 0, 0, 0}, {kVideo, 100, 0, 100}, {kVideo, 99, 0, 99}},
         {}},
        // Sound reaches 220 ms, the frames 210; both start over at the
        // file's start, the frames 10 ms after the sound as before.
        {"a second part starting over at the file's start", 0,
         {{kSound, 0, 20, 0}, {kVideo, 10, 100, 10}, {kSound, 200, 20, 200}, {kVideo, 110, 100, 110},
          {kSound, 0, 20, 220}, {kVideo, 10, 100, 230}, {kSound, 20, 20, 240}, {kVideo, 110, 100, 330}},
         {0.22}},
        // The frames start over first, from 30 ms, and are placed after the
        // sound's end at 320; the sound then begins its part at 0, which
        // would land before its own end: every stream moves on to keep it
        // rising.
        {"a stream beginning its part before the one that set the shift", AV_NOPTS_VALUE,
         {{kSound, 0, 20, 0}, {kVideo, 30, 100, 30}, {kSound, 300, 20, 300}, {kVideo, 130, 100, 130},
          {kVideo, 30, 100, 320}, {kSound, 0, 20, 320}, {kVideo, 130, 100, 450}},
         {0.32}},
        // Back from 5 s to 2 s, far from the start: the part begins where
        // its first time lands, right after the end so far.
        {"a jump back in the middle", 0,
         {{kVideo, 0, 100, 0}, {kVideo, 5000, 100, 5000}, {kVideo, 2000, 100, 5100}, {kVideo, 2100, 100, 5200}},
         {5.1}},
        {"three parts", 0,
         {{kVideo, 0, 100, 0}, {kVideo, 100, 100, 100}, {kVideo, 0, 100, 200}, {kVideo, 100, 100, 300},
          {kVideo, 0, 100, 400}},
         {0.2, 0.4}},
    };
    for (const Case &each : cases) {
        StreamTimeline timeline({kMs, kMs}, each.start);
        std::vector<std::int64_t> placed;
        std::vector<std::int64_t> expected;
        for (const Event &event : each.events) {
            placed.push_back(place(timeline, event));
            expected.push_back(event.placed);
        }
        EXPECT_EQ(placed, expected) << each.name;
        const std::vector<double> starts = timeline.part_starts();
        ASSERT_EQ(starts.size(), each.partStarts.size()) << each.name;
        for (std::size_t i = 0; i < starts.size(); ++i)
            EXPECT_NEAR(starts[i], each.partStarts[i], 1e-9) << each.name;
    }
}

TEST(StreamTimeline, TimesAnywhereInSixtyFourBitsDoNotOverflow)
{
    const std::vector<std::int64_t> times = {INT64_MAX, INT64_MIN + 1, 0, INT64_MAX - 1, -INT64_MAX, 1, INT64_MAX};
    for (const AVRational base : {kMs, AVRational{1, 1}, AVRational{1, 90000}}) {
        StreamTimeline timeline({base, base}, 0);
        for (const std::int64_t at : times) {
            AVPacket packet{};
            packet.stream_index = kSound;
            packet.pts = packet.dts = at;
            packet.duration = INT64_MAX;
            timeline.place_packet(packet);
            EXPECT_NE(packet.pts, AV_NOPTS_VALUE) << at;
            EXPECT_NE(timeline.place_frame(kVideo, at, INT64_MAX), AV_NOPTS_VALUE) << at;
        }
        EXPECT_EQ(timeline.place_frame(kVideo, AV_NOPTS_VALUE, 0), AV_NOPTS_VALUE);
    }
}

} // namespace
} // namespace vemora
