// The batch program's command line.
#include "cli/batch_options.h"

#include <gtest/gtest.h>

using namespace vemora;
using Action = BatchParse::Action;

namespace {

BatchParse parse(std::initializer_list<const char *> args)
{
    QStringList list{"vemora-convert"};
    for (const char *a : args)
        list << QString::fromUtf8(a);
    return parse_batch_options(list);
}

} // namespace

TEST(BatchOptions, Defaults)
{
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
    EXPECT_FALSE(r.seed);
    EXPECT_TRUE(r.fixed_copy_path.empty());
}

TEST(BatchOptions, EveryOptionReachesTheRequest)
{
    const BatchParse p = parse({"--output-dir", "res", "--center", "10,20", "--detail", "30", "--first-row", "4",
                                "--growth", "LINEAR", "--increment=-1", "--mode", "average", "--seed", "9", "--quiet",
                                "a.png", "--", "-b.png"});
    ASSERT_EQ(p.action, Action::Convert) << p.text;
    const ConversionRequest &r = p.options.request;
    EXPECT_EQ(p.options.images, (std::vector<std::string>{"a.png", "-b.png"}));
    EXPECT_EQ(r.output_dir, "res");
    EXPECT_FALSE(r.center_in_middle);
    EXPECT_EQ(r.net.center, (Point{10, 20}));
    EXPECT_EQ(r.net.det_area_size, 30);
    EXPECT_EQ(r.net.first_row, 4);
    EXPECT_EQ(r.net.growth_type, GrowthType::Linear);
    EXPECT_DOUBLE_EQ(r.net.increment, -1);
    EXPECT_EQ(r.color_mode, ColourMode::Average);
    EXPECT_EQ(r.seed, 9u);
    EXPECT_TRUE(p.options.quiet);
}

TEST(BatchOptions, UsageErrorsNameTheOption)
{
    struct Case {
        std::initializer_list<const char *> args;
        const char *expectedPart;
    };
    const Case cases[] = {
        {{"--detail", "ten", "a.png"}, "--detail"},
        {{"--first-row", "2.5", "a.png"}, "--first-row"},
        {{"--increment", "1,5", "a.png"}, "--increment"},
        {{"--center", "10", "a.png"}, "--center"},
        {{"--growth", "quadratic", "a.png"}, "--growth"},
        {{"--mode", "brightest", "a.png"}, "--mode"},
        {{"--seed", "-1", "a.png"}, "--seed"},
        {{"--frobnicate", "a.png"}, "frobnicate"},
        {{}, "No IMAGE"},
    };
    for (const Case &c : cases) {
        const BatchParse p = parse(c.args);
        EXPECT_EQ(p.action, Action::UsageError) << c.expectedPart;
        EXPECT_NE(p.text.find(c.expectedPart), std::string::npos) << p.text;
    }
    EXPECT_EQ(parse({"--help"}).action, Action::ShowHelp);
    EXPECT_NE(parse({"--help"}).text.find("--increment"), std::string::npos);
    EXPECT_EQ(parse({"--version"}).action, Action::ShowVersion);
}

TEST(FixedWords, ModesAndGrowthAreReadWithoutRegardToCaseAndUnknownWordsAreRefused)
{
    EXPECT_EQ(colour_mode_from_text("maxcolor"), ColourMode::MaxColor);
    EXPECT_EQ(colour_mode_from_text("Random"), ColourMode::Random);
    EXPECT_EQ(colour_mode_from_text("AVERAGE"), ColourMode::Average);
    EXPECT_EQ(growth_type_from_text("linear"), GrowthType::Linear);
    EXPECT_EQ(growth_type_from_text("Exponential"), GrowthType::Exponential);
    for (const char *unknown : {"nonsense", "", "Max Color", "MaxColour", "linearly"}) {
        EXPECT_FALSE(colour_mode_from_text(unknown)) << unknown;
        EXPECT_FALSE(growth_type_from_text(unknown)) << unknown;
    }
}
