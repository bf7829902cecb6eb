// SPDX-License-Identifier: GPL-3.0-or-later
// The table of colouring modes, which the batch program, the window and the
// preview all read.
#include "colour/colour_mode.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

namespace vemora {
namespace {

// Walks the colour mode table row by row and checks that lookup by mode, the text form and parsing
// agree, then holds the two listings of names to exact wording. The helper respells a name through
// a C character function, whose argument must fit an unsigned char, hence the inner cast.
std::string in_case(std::string_view text, int (*change)(int))
{
    std::string changed(text);
    for (char &c : changed)
        c = static_cast<char>(change(static_cast<unsigned char>(c)));
    return changed;
}

TEST(ColourModeTable, EveryRowIsFoundByItsModeAndParsesBackFromItsNameInAnyCase)
{
    std::set<std::string> names, radios;
    for (const ColourModeRow &row : colour_mode_rows()) {
        // Compares addresses, so the lookup has to hand back the table's own row and not an equal
        // one.
        EXPECT_EQ(&colour_mode_row(row.mode), &row) << row.name;
        EXPECT_EQ(text_of(row.mode), row.name);
        for (const std::string &spelt : {std::string(row.name), in_case(row.name, ::toupper), in_case(row.name, ::tolower)})
            EXPECT_EQ(colour_mode_from_text(spelt), row.mode) << spelt;
        EXPECT_NE(row.paint, nullptr) << row.name;
        // Lower case first, because parsing ignores case and names differing only in case would
        // clash.
        EXPECT_TRUE(names.insert(in_case(row.name, ::tolower)).second) << "two modes named " << row.name;
        EXPECT_TRUE(radios.insert(row.radio).second) << "two modes on the radio " << row.radio;
    }
}

TEST(ColourModeTable, NamesAreListedAsTheHelpAndTheUsageErrorSayThem)
{
    EXPECT_EQ(colour_mode_names(), "MaxColor, Random or Average");
    EXPECT_EQ(colour_mode_names(true), "MaxColor (most frequent), Random or Average");
}

} // namespace
} // namespace vemora
