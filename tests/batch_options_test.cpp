// SPDX-License-Identifier: GPL-3.0-or-later
// The batch program's command line.
#include "cli/batch_options.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vemora;
using Action = BatchParse::Action;

namespace {

// Hands made-up command lines to parse_batch_options and checks the action it returns, the request
// it fills, or the message it gives. This helper puts a program name in front, as a real command
// line has; the test of raw bytes builds its own list of strings. Tests that expect a conversion
// assert that action first, so a refused command line prints its message before its options are
// looked at. The last test calls the readers of mode and growth words directly.
BatchParse parse(std::initializer_list<const char *> args)
{
    std::vector<std::string> argv{"vemora-convert"};
    argv.insert(argv.end(), args.begin(), args.end());
    return parse_batch_options(argv);
}

} // namespace

TEST(BatchOptions, Defaults)
{
    // A picture name is all that is given, so the values below are the ones the program supplies
    // itself.
    const BatchParse p = parse({"photo.jpg"});
    ASSERT_EQ(p.action, Action::Convert) << p.text;
    const ConversionRequest &r = p.options.request;
    EXPECT_EQ(p.options.images, std::vector<std::string>{"photo.jpg"});
    EXPECT_EQ(r.output_dir, "Output");
    EXPECT_TRUE(r.center_in_middle);
    EXPECT_TRUE(r.detail_from_size);
    EXPECT_EQ(r.net.first_row, 2);
    EXPECT_EQ(r.net.growth_type, GrowthType::Exponential);
    EXPECT_DOUBLE_EQ(r.net.increment, 1.08);
    EXPECT_EQ(r.color_mode, ColourMode::MaxColor);
    // An unset seed is an empty optional, which differs from a seed of 0.
    EXPECT_FALSE(r.seed);
    EXPECT_EQ(p.options.jobs, 1);
    EXPECT_FALSE(p.options.quiet);
    EXPECT_FALSE(r.strip_metadata);
    EXPECT_FALSE(p.options.shared_setup);
}

TEST(BatchOptions, EveryOptionReachesTheRequest)
{
    // Mixes the forms on purpose: values as separate arguments and after an equals sign, a growth
    // word in capitals, a negative increment, and a name with a leading dash that counts as a
    // picture because it follows the bare double dash.
    const BatchParse p = parse({"--output-dir", "res", "--center", "10,20", "--detail", "30", "--first-row", "4",
                                "--growth", "LINEAR", "--increment=-1", "--mode", "average", "--seed", "9", "--jobs", "3", "--quiet",
                                "--strip-metadata", "a.png", "--", "-b.png"});
    ASSERT_EQ(p.action, Action::Convert) << p.text;
    const ConversionRequest &r = p.options.request;
    EXPECT_EQ(p.options.images, (std::vector<std::string>{"a.png", "-b.png"}));
    EXPECT_EQ(r.output_dir, "res");
    // Giving a centre must also clear this default, not just fill in the point.
    EXPECT_FALSE(r.center_in_middle);
    EXPECT_EQ(r.net.center, (Point{10, 20}));
    EXPECT_EQ(r.net.det_area_size, 30);
    EXPECT_EQ(r.net.first_row, 4);
    EXPECT_EQ(r.net.growth_type, GrowthType::Linear);
    EXPECT_DOUBLE_EQ(r.net.increment, -1);
    EXPECT_EQ(r.color_mode, ColourMode::Average);
    EXPECT_EQ(r.seed, 9u);
    EXPECT_EQ(p.options.jobs, 3);
    EXPECT_TRUE(p.options.quiet);
    EXPECT_TRUE(r.strip_metadata);
}

TEST(BatchOptions, AutomaticCentreLooksAtTheFileFirstAndMaySizeTheDetail)
{
    // Covers blanks and capitals around the word, and both option orders. Detail left out and
    // detail set to auto must give the same request.
    for (const BatchParse &p : {parse({"--center", " Auto ", "a.jpg"}), parse({"--detail", "AUTO", "--center", "auto", "a.jpg"})}) {
        ASSERT_EQ(p.action, Action::Convert) << p.text;
        const ConversionRequest &r = p.options.request;
        EXPECT_TRUE(r.choose_center);
        EXPECT_TRUE(r.read_center);
        EXPECT_FALSE(r.center_in_middle);
        EXPECT_TRUE(r.detail_from_size);
        EXPECT_TRUE(p.options.shared_setup) << "the cascades, read once for every picture";
    }
}

// Each row is one refused command line with the text its message must contain. Most rows carry a
// picture name, so the refusal comes from the option and not from a missing picture.
TEST(BatchOptions, UsageErrorsNameTheOption)
{
    struct Case {
        std::initializer_list<const char *> args;
        const char *expectedPart;
    };
    // The argument lists live as long as this array because they are written in place; an
    // initializer_list filled from a temporary elsewhere would be left dangling.
    const Case cases[] = {
        {{"--detail", "ten", "a.png"}, "--detail"},
        {{"--first-row", "2.5", "a.png"}, "--first-row"},
        {{"--increment", "1,5", "a.png"}, "--increment"},
        {{"--center", "10", "a.png"}, "--center"},
        {{"--growth", "quadratic", "a.png"}, "--growth"},
        {{"--mode", "brightest", "a.png"}, "--mode"},
        {{"--seed", "-1", "a.png"}, "--seed"},
        {{"--jobs", "-1", "a.png"}, "--jobs"},
        {{"--jobs", "two", "a.png"}, "--jobs"},
        // The window's increment field takes no exponent; blanks alone are no number.
        {{"--increment", "1e3", "a.png"}, "--increment"},
        {{"--increment", "1. 5", "a.png"}, "--increment"},
        {{"--increment", " ", "a.png"}, "--increment"},
        {{"--increment", "", "a.png"}, "--increment"},
        {{"--frobnicate", "a.png"}, "frobnicate"},
        // The detail area follows a subject only --center auto finds.
        {{"--detail", "auto", "a.png"}, "--center auto"},
        {{"--center", "10,20", "--detail", "auto", "a.png"}, "--center auto"},
        {{}, "No IMAGE"},
    };
    for (const Case &c : cases) {
        const BatchParse p = parse(c.args);
        EXPECT_EQ(p.action, Action::UsageError) << c.expectedPart;
        // Looks for a part of the message, so its wording may change as long as the option is
        // still named.
        EXPECT_NE(p.text.find(c.expectedPart), std::string::npos) << p.text;
    }
    // Asking for the version needs no picture, unlike the empty command line in the table, which
    // is an error.
    EXPECT_EQ(parse({"--version"}).action, Action::ShowVersion);
}

TEST(BatchOptions, BlanksAroundEveryNumberArePassedOver)
{
    // Blanks, a tab among them, may stand around a number and on both sides of the comma in a
    // centre. Inside a number they are refused, as the row "1. 5" above shows.
    const BatchParse p = parse({"--increment", " 1.5 ", "--detail", " 30 ", "--first-row", "\t3 ", "--center",
                                " 200 , 150 ", "--seed", " 7 ", "--jobs", " 2 ", "a.png"});
    ASSERT_EQ(p.action, Action::Convert) << p.text;
    const ConversionRequest &r = p.options.request;
    // An exact comparison is fine because 1.5 has an exact binary form; the default 1.08 has none,
    // so its test uses EXPECT_DOUBLE_EQ.
    EXPECT_EQ(r.net.increment, 1.5);
    EXPECT_EQ(r.net.det_area_size, 30);
    EXPECT_EQ(r.net.first_row, 3);
    EXPECT_EQ(r.net.center, (Point{200, 150}));
    EXPECT_EQ(r.seed, std::optional<std::uint64_t>(7));
    EXPECT_EQ(p.options.jobs, 2);
}

TEST(BatchOptions, EveryHelpOptionTheHelpListsShowsTheWholeHelp)
{
    for (const char *help : {"--help", "-h", "--help-all"}) {
        // A picture is named as well, so this also shows that help goes before converting.
        const BatchParse p = parse({help, "a.png"});
        EXPECT_EQ(p.action, Action::ShowHelp) << help;
        for (const char *part : {"--increment", "--jobs", "--strip-metadata", "--help-all", "IMAGE"})
            EXPECT_NE(p.text.find(part), std::string::npos) << help << " lacks " << part;
    }
}

// A number too large for a double is a parameter the net refuses for each
// picture, as the window does; the command line takes it as written.
TEST(BatchOptions, AnIncrementBeyondADoubleReachesTheRequestAsInfinity)
{
    // The largest double is about 1.8e308 and has 309 digits, so 400 nines lie beyond it.
    const std::string huge(400, '9');
    const BatchParse p = parse({"--increment", huge.c_str(), "a.png"});
    ASSERT_EQ(p.action, Action::Convert) << p.text;
    EXPECT_TRUE(std::isinf(p.options.request.net.increment));
    EXPECT_GT(p.options.request.net.increment, 0);
    // The refusal comes from the check of the net's parameters, a step after the parsing that
    // accepted the value.
    EXPECT_FALSE(validate_net_parameters({800, 600}, p.options.request.net).ok());
}

// Names are bytes: those that form no character in the locale reach the
// request unchanged, wherever they stand on the command line.
TEST(BatchOptions, PictureNamesAndTheOutputFolderKeepTheirBytes)
{
    // In UTF-8 the byte e9 opens a sequence of three, which the full stop after it breaks, so this
    // name is not valid text there.
    const char *latin1 = "caf\xe9.png";
    const char *folder = "r\xe9sultats";
    // Holds std::string, not character pointers, because one row joins an option and its value;
    // the parse helper above takes pointers only.
    struct Case {
        const char *name;
        std::vector<std::string> args;
        std::vector<std::string> images;
        std::string outputDir;
    };
    // An option that needs a value takes the next argument whatever it looks like: "--quiet" after
    // "--output-dir" becomes the folder. A single dash and an empty string count as picture names.
    const Case cases[] = {
        {"option with a separate value", {"--output-dir", folder, latin1}, {latin1}, folder},
        {"option with =", {std::string("--output-dir=") + folder, latin1}, {latin1}, folder},
        {"the last value counts", {"--output-dir", "x", "--output-dir", folder, latin1}, {latin1}, folder},
        {"names after --", {"--quiet", "--", "-d\xe9.png", latin1}, {"-d\xe9.png", latin1}, "Output"},
        {"a value that looks like an option", {"--output-dir", "--quiet", latin1}, {latin1}, "--quiet"},
        {"a dash alone and an empty name", {"-", latin1, ""}, {"-", latin1, ""}, "Output"},
        {"names between options", {latin1, "--seed", "4", "b\xff.png", "--detail=3", "c.png"},
         {latin1, "b\xff.png", "c.png"}, "Output"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> argv{"vemora-convert"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const BatchParse p = parse_batch_options(argv);
        ASSERT_EQ(p.action, Action::Convert) << c.name << ": " << p.text;
        EXPECT_EQ(p.options.images, c.images) << c.name;
        EXPECT_EQ(p.options.request.output_dir, c.outputDir) << c.name;
    }
}

TEST(FixedWords, ModesAndGrowthAreReadWithoutRegardToCaseAndUnknownWordsAreRefused)
{
    EXPECT_EQ(colour_mode_from_text("maxcolor"), ColourMode::MaxColor);
    EXPECT_EQ(colour_mode_from_text("Random"), ColourMode::Random);
    EXPECT_EQ(colour_mode_from_text("AVERAGE"), ColourMode::Average);
    EXPECT_EQ(growth_type_from_text("linear"), GrowthType::Linear);
    EXPECT_EQ(growth_type_from_text("Exponential"), GrowthType::Exponential);
    // The whole word has to match: an inner blank, another spelling or extra letters at the end
    // give an empty result, not the nearest word.
    for (const char *unknown : {"nonsense", "", "Max Color", "MaxColour", "linearly"}) {
        EXPECT_FALSE(colour_mode_from_text(unknown)) << unknown;
        EXPECT_FALSE(growth_type_from_text(unknown)) << unknown;
    }
}
