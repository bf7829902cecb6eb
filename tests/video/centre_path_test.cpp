// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/centre_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vemora {
namespace {

TEST(CentreKeyframes, HoldOutsideAndMoveInAStraightLineBetween)
{
    const std::vector<CentreKeyframe> track{{1.0, {100, 50}}, {3.0, {300, 250}}, {3.0, {10, 10}}, {4.0, {10, 20}}};
    const struct {
        double seconds;
        Point expected;
    } cases[] = {
        {0.0, {100, 50}}, {1.0, {100, 50}}, {2.0, {200, 150}}, {2.5, {250, 200}},
        {3.0, {300, 250}}, // the first of two keyframes at one time
        {3.5, {10, 15}},   {9.0, {10, 20}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(centre_between_keyframes(track, c.seconds), c.expected) << c.seconds << " s";
}

TEST(CentreTrackText, ReadsKeyframesAndNamesTheFirstBadLine)
{
    const auto read = parse_centre_track("seconds,x,y\n\n# a comment\n2.5, 30 ,40\n0,10,20\r\n.5,1,2\n", "t.csv");
    ASSERT_TRUE(read) << read.problem().text();
    ASSERT_EQ(read->size(), 3u);
    EXPECT_EQ(read->at(0).center, (Point{10, 20})); // sorted by time
    EXPECT_DOUBLE_EQ(read->at(1).seconds, 0.5);
    EXPECT_EQ(read->at(2).center, (Point{30, 40}));

    const struct {
        const char *text;
        const char *message;
    } bad[] = {
        {"0,1,2\n1;2;3\n", "Line 2 of the centre track \"t.csv\" is not \"seconds,x,y\": \"1;2;3\"."},
        {"0,1,2\nx,y\n", "Line 2 of the centre track \"t.csv\" is not \"seconds,x,y\": \"x,y\"."},
        {"-1,1,2\n", "Line 1 of the centre track \"t.csv\" is not \"seconds,x,y\": \"-1,1,2\"."},
        {"0,1.5,2\n", "Line 1 of the centre track \"t.csv\" is not \"seconds,x,y\": \"0,1.5,2\"."},
        {"0,99999999999,2\n", "Line 1 of the centre track \"t.csv\" is not \"seconds,x,y\": \"0,99999999999,2\"."},
        {"seconds,x,y\n", "The centre track \"t.csv\" holds no \"seconds,x,y\" line."},
        {"", "The centre track \"t.csv\" holds no \"seconds,x,y\" line."},
    };
    for (const auto &c : bad) {
        const auto result = parse_centre_track(c.text, "t.csv");
        ASSERT_FALSE(result) << c.text;
        EXPECT_EQ(result.problem().text(), c.message);
    }
}

// Feeds a follower the subject's place frame by frame, searching every
// third frame as the conversion does, and returns the centres.
std::vector<Point> follow(const std::vector<SubjectFollower::Search> &truth, int radius = 48)
{
    SubjectFollower follower(radius, 3);
    std::vector<Point> centres;
    for (std::size_t frame = 0; frame < truth.size(); ++frame) {
        std::optional<SubjectFollower::Search> search;
        if (frame % 3 == 0)
            search = truth[frame];
        centres.push_back(follower.next(search));
    }
    return centres;
}

TEST(SubjectFollower, AStillSubjectKeepsTheCentreStillToThePixel)
{
    // The search wavers by up to 24 pixels each way around a subject that
    // does not move: never more than the radius from where it first was seen.
    std::vector<SubjectFollower::Search> truth;
    for (int frame = 0; frame < 90; ++frame)
        truth.push_back({{960 + (frame * 7 % 49) - 24, 540 - (frame * 13 % 49) + 24}, true});
    const std::vector<Point> centres = follow(truth);
    for (std::size_t frame = 1; frame < centres.size(); ++frame)
        ASSERT_EQ(centres[frame], centres[0]) << "frame " << frame;
}

TEST(SubjectFollower, AMovingSubjectIsFollowedWithinFiveFrames)
{
    // A quarter of a 1920-pixel frame a second at 30 frames a second, to
    // the right and then back; the search sees it where it is.
    for (const int direction : {1, -1}) {
        std::vector<SubjectFollower::Search> truth;
        for (int frame = 0; frame < 120; ++frame)
            truth.push_back({{960 + direction * frame * 16, 540}, true});
        const std::vector<Point> centres = follow(truth);
        for (std::size_t frame = 5; frame < centres.size(); ++frame) {
            const int behind = direction * (truth[frame - 5].center.x - centres[frame].x);
            EXPECT_LE(behind, 0) << "frame " << frame << " lags more than five frames";
            EXPECT_LE(-behind, 5 * 16) << "frame " << frame << " runs ahead of the subject";
        }
        EXPECT_EQ(centres.back().y, 540);
    }
}

TEST(SubjectFollower, HoldsThroughFifteenFramesWithoutASubjectThenGoesToTheMiddle)
{
    std::vector<SubjectFollower::Search> truth(60, {{400, 300}, true});
    for (int frame = 12; frame < 60; ++frame)
        truth[static_cast<std::size_t>(frame)] = {{960, 540}, false}; // lost: the search says the middle
    const std::vector<Point> centres = follow(truth);
    for (int frame = 0; frame < 12 + 15; ++frame)
        EXPECT_EQ(centres[static_cast<std::size_t>(frame)], (Point{400, 300})) << "frame " << frame;
    EXPECT_EQ(centres.back(), (Point{960, 540}));

    // Found again within the fifteen frames, it was never let go.
    truth.assign(60, {{400, 300}, true});
    for (int frame = 12; frame < 24; ++frame)
        truth[static_cast<std::size_t>(frame)] = {{960, 540}, false};
    for (const Point centre : follow(truth))
        EXPECT_EQ(centre, (Point{400, 300}));
}

} // namespace
} // namespace vemora
