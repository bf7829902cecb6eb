// SPDX-License-Identifier: GPL-3.0-or-later
#include "subject/centre_suggestion.h"

#include "case_name.h"

#include <gtest/gtest.h>

namespace vemora {
namespace {

// Runs fit_detail_area over a table of centres, one named test per row, and compares the centre it
// returns with the expected one. The rows cover centres that may stay, centres pushed in from an
// edge, and areas larger than one or both sides.
struct FitCase {
    const char *name;
    // x comes before y, while size holds height first: {399, 299} is the last pixel of {300, 400}.
    // Side 101 expects 299 to become 250, which is 300 - 101 / 2.
    Point center;
    ImageSize size;   // height, width
    int detail_size;
    Point expected;
};

// A 400 wide, 300 high picture unless the case says otherwise.
const FitCase kFitCases[] = {
    {"InsideStays", {200, 150}, {300, 400}, 100, {200, 150}},
    {"OnTheLowestAllowedStays", {50, 50}, {300, 400}, 100, {50, 50}},
    {"OnTheHighestAllowedStays", {350, 250}, {300, 400}, 100, {350, 250}},
    {"TopLeftCornerMovesIn", {0, 0}, {300, 400}, 100, {50, 50}},
    {"BottomRightCornerMovesIn", {399, 299}, {300, 400}, 100, {350, 250}},
    {"OnlyTheStrayAxisMoves", {390, 100}, {300, 400}, 100, {350, 100}},
    {"OddSideUsesHalfRoundedDown", {0, 299}, {300, 400}, 101, {50, 250}},
    {"ExactFitHasOneCentre", {10, 10}, {300, 400}, 300, {150, 150}},
    {"TooTallGoesToTheMiddleOfThatAxis", {30, 20}, {300, 400}, 350, {175, 150}},
    {"LargerThanBothGoesToTheMiddle", {30, 20}, {300, 400}, 500, {200, 150}},
    {"ZeroDetailKeepsAnyPixel", {0, 299}, {300, 400}, 0, {0, 299}},
};

class DetailFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(DetailFit, MovesTheCentreToTheNearestOneWhereTheAreaFits)
{
    const FitCase &c = GetParam();
    EXPECT_EQ(fit_detail_area(c.center, c.size, c.detail_size), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Centres, DetailFit, ::testing::ValuesIn(kFitCases), case_name<FitCase>);

} // namespace
} // namespace vemora
