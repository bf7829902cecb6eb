// SPDX-License-Identifier: GPL-3.0-or-later
#include "subject/reason_text.h"

#include "case_name.h"

#include <gtest/gtest.h>

namespace vemora {
namespace {

struct ReasonCase {
    const char *name;
    CentreReason reason;
    bool moved_inside;
    const char *english;
    std::size_t pieces; // how many source texts the window translates
};

const ReasonCase kReasonCases[] = {
    {"Face", CentreReason::Face, false, "face", 1},
    {"FaceMoved", CentreReason::Face, true, "face, moved inside", 2},
    {"Salient", CentreReason::Salient, false, "salient region", 1},
    {"SalientMoved", CentreReason::Salient, true, "salient region, moved inside", 2},
    {"Middle", CentreReason::Middle, false, "middle", 1},
    {"MiddleMoved", CentreReason::Middle, true, "middle, moved inside", 2},
};

class ReasonText : public ::testing::TestWithParam<ReasonCase> {};

// The window translates the pieces one by one (the German lives in its
// translations); joined, they are the batch program's English words.
TEST_P(ReasonText, NamesTheReasonAndTheMove)
{
    const ReasonCase &c = GetParam();
    CentreSuggestion suggestion;
    suggestion.reason = c.reason;
    suggestion.moved_inside = c.moved_inside;
    EXPECT_EQ(reason_text(suggestion), c.english);
    const std::vector<const char *> pieces = reason_words(suggestion);
    ASSERT_EQ(pieces.size(), c.pieces);
    EXPECT_STREQ(pieces.front(), reason_word(c.reason));
    std::string joined;
    for (const char *piece : pieces)
        joined += piece;
    EXPECT_EQ(joined, c.english);
}

INSTANTIATE_TEST_SUITE_P(Reasons, ReasonText, ::testing::ValuesIn(kReasonCases), case_name<ReasonCase>);

} // namespace
} // namespace vemora
