// SPDX-License-Identifier: GPL-3.0-or-later
#include "subject/reason_text.h"

#include "case_name.h"

#include <gtest/gtest.h>

namespace vemora {
namespace {

// Checks the wording for why a centre was suggested, in English and German, with and without the
// note that it was moved inside. Each row of the table becomes one test through the parameterised
// fixture, which fills a CentreSuggestion with the row's reason and flag and compares both texts.
struct ReasonCase {
    const char *name;
    CentreReason reason;
    bool moved_inside;
    const char *english;
    const char *german;
};

const ReasonCase kReasonCases[] = {
    {"Face", CentreReason::Face, false, "face", "Gesicht"},
    {"FaceMoved", CentreReason::Face, true, "face, moved inside", "Gesicht, nach innen verschoben"},
    {"Salient", CentreReason::Salient, false, "salient region", "auffälligster Bereich"},
    {"SalientMoved", CentreReason::Salient, true, "salient region, moved inside",
     "auffälligster Bereich, nach innen verschoben"},
    {"Middle", CentreReason::Middle, false, "middle", "Mitte"},
    {"MiddleMoved", CentreReason::Middle, true, "middle, moved inside", "Mitte, nach innen verschoben"},
};

class ReasonText : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(ReasonText, NamesTheReasonAndTheMoveInBothLanguages)
{
    const ReasonCase &c = GetParam();
    // Just the two fields set here vary between cases; the rest of the suggestion keeps its
    // initial values.
    CentreSuggestion suggestion;
    suggestion.reason = c.reason;
    suggestion.moved_inside = c.moved_inside;
    EXPECT_EQ(reason_text(suggestion), c.english);
    EXPECT_EQ(reason_text_german(suggestion), c.german);
}

// case_name labels the cases, so a failure can be traced to its row.
INSTANTIATE_TEST_SUITE_P(Reasons, ReasonText, ::testing::ValuesIn(kReasonCases), case_name<ReasonCase>);

} // namespace
} // namespace vemora
