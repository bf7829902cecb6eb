// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the form's texts, the growth rules, file stems, and the checks that
// keep a net within the limits its construction relies on.
#include "input/picture_input.h"
#include "net/net_parameters.h"

#include <gtest/gtest.h>

using namespace vemora;

// The two checks decide which texts may be parsed at all, so they are tested first and the parsers
// after them. In the table a text of digits alone is also a decimal number, while the reverse
// fails for signs and points.
TEST(FormTexts, DigitsAndDecimalNumbers)
{
    struct Case {
        const char *text;
        bool digits, decimal;
    };
    // A decimal number may have one sign and one point, with a digit on at least one side of the
    // point: ".5" and "5." pass, "." and "-" do not. Spaces, a trailing newline, a comma and an
    // exponent are refused by both checks.
    const Case cases[] = {
        {"", false, false},     {"0", true, true},       {"007", true, true},    {"12a", false, false},
        {" 1", false, false},   {"1 ", false, false},    {"-3", false, true},    {"+3", false, true},
        {"1.5", false, true},   {".5", false, true},     {"5.", false, true},    {".", false, false},
        {"1.2.3", false, false}, {"1,5", false, false},  {"1e3", false, false},  {"-", false, false},
        {"3\n", false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(is_all_digits(c.text), c.digits) << '"' << c.text << '"';
        EXPECT_EQ(is_decimal_number(c.text), c.decimal) << '"' << c.text << '"';
    }
    // Every form of decimal number the checks let through reads as its value.
    const std::pair<const char *, double> decimals[] = {
        {"1.5", 1.5},   {"2", 2.0},  {"+2.25", 2.25},     {"-.5", -0.5},
        {".75", 0.75},  {"3.", 3.0}, {"007.125", 7.125}, {"+.5", 0.5},
    };
    // Plain equality works because these values are exact in binary, such as 7.125 = 7 + 1/8. A
    // value like 0.1 would first have to be rounded.
    for (const auto &[text, value] : decimals)
        EXPECT_EQ(parse_decimal_number(text), value) << text;
    // Beyond a double's range: too large is an infinity of its sign, too small is 0.
    const std::string huge(400, '9');
    // The largest double is near 1.8e308, so 400 nines lie far beyond it.
    EXPECT_EQ(parse_decimal_number(huge), std::numeric_limits<double>::infinity());
    EXPECT_EQ(parse_decimal_number("-" + huge + ".5"), -std::numeric_limits<double>::infinity());
    // The value is 1e-401, below the smallest double above zero, about 4.9e-324.
    EXPECT_EQ(parse_decimal_number("0." + std::string(400, '0') + "1"), 0.0);
    EXPECT_EQ(parse_all_digits("007"), 7);
    // Twenty nines are clamped to 2147483647 and still give a value. The refusal test further down
    // depends on this.
    EXPECT_EQ(parse_all_digits("99999999999999999999"), std::numeric_limits<int>::max());
    // An empty text or one with a point gives no row at all, which differs from a row of 0.
    EXPECT_EQ(first_row_from_text(""), std::nullopt);
    EXPECT_EQ(first_row_from_text("3.5"), std::nullopt);
    EXPECT_EQ(first_row_from_text("12"), 12);
}

TEST(GrowthRules, LinearIncrementsAreWholePixels)
{
    struct Case {
        const char *growth;
        double typed, expected;
    };
    // Linear increments are cut towards zero, so -2.5 becomes -2 and not -3. Where the cut leaves
    // 0, as for 0.4, 0 and -0.7, the result is 1. Exponential factors pass unchanged.
    const Case cases[] = {
        {"Linear", 2.9, 2},      {"Linear", 0.4, 1},    {"Linear", 0, 1},          {"Linear", -0.7, 1},
        {"Linear", -2.5, -2},    {"Exponential", 1.5, 1.5}, {"Exponential", 0.3, 0.3},
    };
    for (const Case &c : cases)
        EXPECT_EQ(effective_increment(*growth_type_from_text(c.growth), c.typed), c.expected) << c.growth << ' ' << c.typed;
}

TEST(FileStem, NamesOutputsAfterTheInput)
{
    // The last dot of the last path component ends the stem, so the dot in the folder "x.y" does
    // not count. For ".png" the stem is empty, where std::filesystem's own stem() would give
    // ".png".
    const std::pair<const char *, const char *> cases[] = {
        {"photo.jpg", "photo"},           {"photo", "photo"},         {"/tmp/x.y/photo.png", "photo"},
        {"/tmp/x.y/photo", "photo"},      {".png", ""},               {"my.photo.jpg", "my.photo"},
    };
    for (const auto &[path, stem] : cases)
        EXPECT_EQ(file_stem(path), stem) << path;
}

namespace {

// The growth text is dereferenced without a check, so it must be one that growth_type_from_text
// knows. The typed texts stay at their default here; a test that needs them sets them afterwards.
NetParameters params(Point centre, int detail, std::optional<int> firstRow, double increment, const char *growth)
{
    NetParameters p;
    p.center = centre;
    p.det_area_size = detail;
    p.first_row = firstRow;
    p.increment = increment;
    p.growth_type = *growth_type_from_text(growth);
    return p;
}

} // namespace

TEST(NetLimits, RefusesWhatTheRingsCannotBuild)
{
    struct Case {
        const char *name;
        // Height comes first, while the centre is x first: {480, 640} with half a detail area of
        // 50 allows x up to 640 - 50 = 590 and y up to 480 - 50 = 430.
        ImageSize size;
        NetParameters p;
        const char *expectedPart; // empty: accepted
    };
    // Several rows sit next to a limit. A detail area of 60 in 100 pixels leaves 20 on each side,
    // which a first ring of 40 covers, so the factor 0.3 does no harm. With blocks of one pixel,
    // 20000 x 20000 gives 400,000,000 rectangles, while 4096 x 4096 gives 16,777,216 and stays
    // under 20,000,000. For the far negative increment, 17 - 2147483646 = -2147483629 still fits
    // an int, so the width alone does not show the trouble.
    const Case cases[] = {
        {"typical", {480, 640}, params({320, 240}, 100, 4, 1.1, "Exponential"), ""},
        {"detail area touching two borders", {480, 640}, params({50, 50}, 100, 4, 1.1, "Exponential"), ""},
        {"odd detail half a pixel past the border", {30, 40}, params({5, 15}, 11, 3, 1, "Linear"), ""},
        {"centre too close to the left", {480, 640}, params({49, 240}, 100, 4, 1.1, "Exponential"),
         "the centre x must lie between 50 and 590, and y between 50 and 430"},
        {"centre outside the picture", {480, 640}, params({900, 240}, 10, 4, 1.1, "Exponential"), "does not fit"},
        {"detail larger than the picture", {480, 640}, params({320, 240}, 500, 4, 1.1, "Exponential"),
         "at most 480"},
        {"first row 0", {480, 640}, params({320, 240}, 100, 0, 1.1, "Exponential"), "first row must be at least 1"},
        {"negative linear increment", {480, 640}, params({320, 240}, 100, 4, -1, "Linear"),
         "Use an increment above 0"},
        {"shrinking factor", {480, 640}, params({320, 240}, 100, 4, 0.5, "Exponential"), "Use a factor of 1 or more"},
        {"shrinking only once the picture is covered", {100, 100}, params({50, 50}, 60, 40, 0.3, "Exponential"), ""},
        {"first row wider than the detail area", {480, 640}, params({320, 240}, 4, 50, 1, "Linear"), ""},
        {"block width beyond reason", {480, 640}, params({320, 240}, 100, 4, 1e12, "Exponential"),
         "block width grows past"},
        {"too many rectangles", {20000, 20000}, params({10000, 10000}, 0, 1, 1, "Exponential"),
         "400,000,000 rectangles (400,000,000 blocks and 0 detail-area pixels), more than the 20,000,000"},
        {"finest net of a 4096 x 4096 picture", {4096, 4096}, params({2048, 2048}, 0, 1, 1, "Exponential"), ""},
        {"negative detail size", {480, 640}, params({320, 240}, -4, 4, 1.1, "Exponential"), "0 or more"},
        {"increment far below zero, past the int range for the corners", {480, 640},
         params({320, 240}, 100, 17, -2147483646.0, "Linear"), "Use an increment above 0"},
        {"increment beyond a double", {480, 640},
         params({320, 240}, 100, 4, parse_decimal_number(std::string(400, '7')), "Linear"), "out of range"},
    };
    for (const Case &c : cases) {
        const std::string message = problem_text(validate_net_parameters(c.size, c.p));
        // Acceptance needs its own comparison: find("") succeeds in every message, so an empty
        // expected part would let a refusal through.
        if (std::string(c.expectedPart).empty())
            EXPECT_EQ(message, "") << c.name;
        else
            EXPECT_NE(message.find(c.expectedPart), std::string::npos) << c.name << ": " << message;
    }
}

// A number past the int range reaches the net as the largest int; the
// refusal quotes the digits typed, not that number.
TEST(NetLimits, RefusalQuotesNumbersPastTheIntRangeAsTyped)
{
    struct Case {
        const char *name;
        const char *x, *y, *detail;
        const char *expectedPart;
    };
    // The detail size of 10 in the centre rows fits the picture, so the refusal is about the
    // centre. "0500" is in range and is quoted as the number 500, while the clamped sizes keep
    // their leading zeros.
    const Case cases[] = {
        {"detail size", "320", "240", "99999999999999", "A detail area of 99999999999999 pixels is larger"},
        {"detail size with leading zeros", "320", "240", "0099999999999999",
         "A detail area of 0099999999999999 pixels"},
        {"centre x", "99999999999999", "240", "10", "around the centre (99999999999999, 240)"},
        {"centre y", "320", "77777777777", "10", "around the centre (320, 77777777777)"},
        {"largest int itself", "320", "240", "2147483647", "A detail area of 2147483647 pixels"},
        {"a number in range keeps its own text", "320", "240", "0500", "A detail area of 500 pixels"},
    };
    for (const Case &c : cases) {
        NetParameters p = params({*parse_all_digits(c.x), *parse_all_digits(c.y)}, *parse_all_digits(c.detail), 4,
                                 1.1, "Exponential");
        // By now the numbers are clamped to 2147483647. These texts are what lets the message
        // quote the digits of the form.
        p.typed = {c.x, c.y, c.detail};
        const std::string message = problem_text(validate_net_parameters({480, 640}, p));
        EXPECT_NE(message.find(c.expectedPart), std::string::npos) << c.name << ": " << message;
    }
}

TEST(NetLimits, PlanCountsTheBlocksTheNetWillHave)
{
    const Result<NetPlan> checked = validate_net_parameters({30, 40}, params({20, 15}, 10, 3, 1, "Linear"));
    // Stops here on a refusal, since value() below needs a plan to return.
    ASSERT_TRUE(checked.ok()) << checked.problem().text();
    const NetPlan &plan = checked.value();
    EXPECT_EQ(plan.rings, 5);
    // The sum, 76, adds up the blocks ring by ring. It has four terms although rings is 5, so
    // neither number can be derived from the other.
    EXPECT_EQ(plan.blocks, 20 + 20 + 24 + 12);
    EXPECT_EQ(plan.detail_pixels, 100);
    EXPECT_TRUE(plan.covers_picture);
}
