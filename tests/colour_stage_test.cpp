// SPDX-License-Identifier: GPL-3.0-or-later
// Colouring blocks on tiny pictures whose colours are known pixel by pixel.
#include "colour/apply_net_to_img.h"
#include "colour/colour_list.h"
#include "net/net_generator.h"
#include "support/colour_run.h"
#include "support/picture_factory.h"
#include "support/recording_host.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>


using namespace vemora;
using vemora::testing::RecordingHost;

namespace {

// Colours small hand-made nets and compares the mosaic with colours worked out beforehand.
// net_with_layers fixes the blocks, paint runs the colour stage over them, and the tests read the
// raster, the SVG text and the progress reports it returns. Other tests call ColourList and
// average_colour directly to pin down ties and rounding. Pixels are addressed row first, whereas
// blocks are given as x, y corners.
const cv::Vec3b A(10, 20, 30); // BGR
const cv::Vec3b B(200, 100, 1);

// A net whose layer 0 is the given detail area and whose further layers hold
// exactly the given blocks.
Net net_with_layers(ImageSize size, RectPair detail, const std::vector<std::vector<RectPair>> &layers)
{
    // createNet is not called, so no blocks appear beyond those given.
    Net net(size);
    LayerRecord layer0;
    layer0.rect_list = {detail};
    net.rect_layer_info.push_back(layer0);
    // Entry i becomes layer i + 1, as layer 0 is the detail area. An empty entry still makes a
    // layer and counts towards progress.
    for (const auto &blocks : layers) {
        LayerRecord record;
        record.rect_list = blocks;
        net.rect_layer_info.push_back(record);
    }
    return net;
}

vemora::testing::ColouredMosaic paint(const cv::Mat &picture, const Net &net, const char *mode,
                                      std::uint64_t seed = 7)
{
    // The mode must be a word colour_mode_from_text knows, because its result is dereferenced
    // without a check.
    return vemora::testing::colour_net(picture, net, *colour_mode_from_text(mode), seed);
}

// The second corner is exclusive: R(0, 0, 2, 2) covers four pixels and R(0, 0, 0, 0) none.
RectPair R(int x1, int y1, int x2, int y2) { return {{x1, y1}, {x2, y2}}; }

// A 2 x 2 picture: A A / A B.
cv::Mat aaab()
{
    cv::Mat picture(2, 2, CV_8UC3, cv::Scalar(A[0], A[1], A[2]));
    picture.at<cv::Vec3b>(1, 1) = B;
    return picture;
}

} // namespace

TEST(ColourModes, OneBlockOfAAAB)
{
    const Net net = net_with_layers({2, 2}, R(0, 0, 0, 0), {{R(0, 0, 2, 2)}});
    struct Case {
        const char *mode;
        cv::Vec3b pixel;
        const char *fill;
    };
    // The other channels of the average are (3*20+100)/4 = 40 and (3*30+1)/4 = 22.75, cut to 22.
    // Pixels are BGR but the fill is written as RGB, hence the reversed order.
    const Case cases[] = {
        {"MaxColor", A, "rgb(30, 20, 10)"},                       // the most frequent colour
        {"Average", cv::Vec3b(57, 40, 22), "rgb(22, 40, 57)"},    // (3*10+200)/4 = 57.5 -> 57 ...
    };
    for (const Case &c : cases) {
        const auto p = paint(aaab(), net, c.mode);
        EXPECT_EQ(p.raster.at<cv::Vec3b>(1, 1), c.pixel) << c.mode;
        EXPECT_EQ(p.raster.at<cv::Vec3b>(0, 0), c.pixel) << c.mode;
        EXPECT_NE(p.svg.find(std::string("<rect x=\"0\" y=\"0\" width=\"2\" height=\"2\" fill=\"") + c.fill + "\"/>"),
                  std::string::npos)
            << c.mode << "\n" << p.svg;
    }
}

TEST(ColourModes, MostFrequentBreaksTiesByFirstAppearance)
{
    ColourList list;
    // The row is B A A B. A reaches its count of two at the third pixel, B only at the fourth, so
    // a rule that kept the first colour to reach the top count would wrongly give A.
    cv::Mat tie(1, 4, CV_8UC3);
    tie.at<cv::Vec3b>(0, 0) = B;
    tie.at<cv::Vec3b>(0, 1) = A;
    tie.at<cv::Vec3b>(0, 2) = A;
    tie.at<cv::Vec3b>(0, 3) = B;
    list.build(tie, R(0, 0, 4, 1));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.entry(0).count, 2u);
    EXPECT_EQ(list.most_frequent(), pack_bgr(B.val));

    // Four colours with one pixel each: the tie goes to the top left pixel, read row by row.
    cv::Mat distinct(2, 2, CV_8UC3);
    for (int i = 0; i < 4; ++i)
        distinct.at<cv::Vec3b>(i / 2, i % 2) = cv::Vec3b(static_cast<uchar>(i), 0, 0);
    list.build(distinct, R(0, 0, 2, 2));
    EXPECT_EQ(list.size(), 4u);
    EXPECT_EQ(list.most_frequent(), pack_bgr(distinct.ptr<uchar>(0)));

    // A later block reuses the table without leaking the earlier counts.
    list.build(aaab(), R(0, 0, 2, 2));
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(list.entry(0).count, 3u);
}

// MaxColor finds its colour by tallying hash buckets and counting only the
// colours that can win; it must pick exactly what listing every colour
// picks, ties to the first seen included, whatever the picture's colours.
TEST(ColourModes, MostFrequentWithoutListingPicksWhatTheListPicks)
{
    cv::RNG rng(5);
    // The generator is captured by reference, so each call moves it on; adding or reordering calls
    // changes the pictures that follow. A palette may hold the same colour twice.
    auto from_palette = [&rng](int colours) {
        std::vector<cv::Vec3b> palette(static_cast<std::size_t>(colours));
        for (cv::Vec3b &c : palette)
            c = cv::Vec3b(static_cast<uchar>(rng.uniform(0, 256)), static_cast<uchar>(rng.uniform(0, 256)),
                          static_cast<uchar>(rng.uniform(0, 256)));
        cv::Mat m(150, 160, CV_8UC3);
        for (auto px = m.begin<cv::Vec3b>(); px != m.end<cv::Vec3b>(); ++px)
            *px = palette[static_cast<std::size_t>(rng.uniform(0, colours))];
        return m;
    };
    cv::Mat noise(150, 160, CV_8UC3), checks(150, 160, CV_8UC3), unique(150, 160, CV_8UC3);
    rng.fill(noise, cv::RNG::UNIFORM, 0, 256);
    for (int i = 0; i < 150 * 160; ++i) {
        checks.at<cv::Vec3b>(i / 160, i % 160) = (i / 160 + i % 160) % 2 ? A : B; // equal counts: first seen wins
        // i stays below 24000, so its low and high byte together differ for every pixel.
        unique.at<cv::Vec3b>(i / 160, i % 160) = cv::Vec3b(static_cast<uchar>(i), static_cast<uchar>(i >> 8), 7);
    }
    // Only blocks holding both of these pixels have a colour that occurs twice; in the others all
    // counts are one and the first pixel wins.
    unique.at<cv::Vec3b>(149, 159) = unique.at<cv::Vec3b>(149, 158); // one colour twice, at the very end
    const struct {
        const char *name;
        cv::Mat picture;
    } pictures[] = {{"photo-like", vemora::testing::make_photo_like(160, 150, 3)},
                    {"noise", noise},
                    {"three colours", from_palette(3)},
                    {"forty colours", from_palette(40)},
                    {"checks", checks},
                    {"unique but one", unique},
                    {"flat", cv::Mat(150, 160, CV_8UC3, cv::Scalar(4, 5, 6))}};
    // These range from a single pixel to the whole picture, with the last row and the last column
    // as strips one pixel thick.
    const RectPair blocks[] = {R(0, 0, 1, 1),   R(3, 5, 11, 13),  R(0, 0, 64, 64), R(17, 9, 117, 46),
                               R(0, 149, 160, 150), R(159, 0, 160, 150), R(0, 0, 160, 150)};
    // Both objects are reused for all blocks, so anything left over from an earlier block would
    // show as a difference. They are kept apart so that neither can lean on the other's table.
    ColourList listed, tallied;
    // A block of more pixels than the tally has buckets for (over 2^20).
    cv::Mat large(1100, 1000, CV_8UC3);
    // 16 values per channel give at most 4096 colours for 1,100,000 pixels, about 270 each, so the
    // leading counts lie close together.
    rng.fill(large, cv::RNG::UNIFORM, 0, 16);
    listed.build(large, R(0, 0, 1000, 1100));
    EXPECT_EQ(tallied.most_frequent_in(large, R(0, 0, 1000, 1100)), listed.most_frequent()) << "large block";
    for (const auto &p : pictures) {
        for (const RectPair &block : blocks) {
            listed.build(p.picture, block);
            EXPECT_EQ(tallied.most_frequent_in(p.picture, block), listed.most_frequent())
                << p.name << " block " << block.tl.x << "," << block.tl.y << " to " << block.br.x << "," << block.br.y;
        }
    }
}

TEST(ColourModes, AverageTruncatesEachChannel)
{
    cv::Mat picture(1, 2, CV_8UC3);
    picture.at<cv::Vec3b>(0, 0) = cv::Vec3b(0, 0, 1);
    picture.at<cv::Vec3b>(0, 1) = cv::Vec3b(255, 3, 2);
    // Blue is 255/2 = 127 = 7F, green 3/2 = 1 and red 3/2 = 1. The packed value has red in the
    // high byte and blue in the low one.
    EXPECT_EQ(average_colour(picture, R(0, 0, 2, 1)), PackedColor{0x01017F});
}

TEST(ColourModes, RandomDrawsEachDistinctColourEvenlyAndRepeatsWithASeed)
{
    // 2000 blocks of A A / A B side by side.
    cv::Mat picture;
    cv::repeat(aaab(), 1, 2000, picture);
    std::vector<RectPair> blocks;
    for (int i = 0; i < 2000; ++i)
        blocks.push_back(R(2 * i, 0, 2 * i + 2, 2));
    // The net's size is rows first: 2 high and 4000 wide.
    const Net net = net_with_layers({2, 4000}, R(0, 0, 0, 0), {blocks});

    const auto first = paint(picture, net, "Random", 42);
    int drawnA = 0;
    for (int i = 0; i < 2000; ++i)
        drawnA += first.raster.at<cv::Vec3b>(0, 2 * i) == A ? 1 : 0;
    // With 2000 even draws the share strays by about 0.011 (one standard deviation), so 0.05
    // leaves ample room and still excludes 0.75.
    EXPECT_NEAR(drawnA / 2000.0, 0.5, 0.05); // by colour, not by pixel count (0.75)

    // NORM_INF is the largest difference in any channel, so 0 means identical pictures.
    EXPECT_EQ(cv::norm(first.raster, paint(picture, net, "Random", 42).raster, cv::NORM_INF), 0);
    EXPECT_GT(cv::norm(first.raster, paint(picture, net, "Random", 43).raster, cv::NORM_INF), 0);
}

TEST(ColourStage, CopiesTheDetailAreaAndLeavesUncoveredPixelsWhite)
{
    cv::Mat picture(6, 6, CV_8UC3);
    // The upper bound is exclusive, so no channel reaches 255 and a pixel copied by mistake cannot
    // pass for white.
    cv::randu(picture, 0, 255);
    const Net net = net_with_layers({6, 6}, R(1, 2, 3, 5), {{R(4, 0, 6, 2)}});
    const auto p = paint(picture, net, "MaxColor");
    // cv::Rect takes a width and a height, so this is the same area as R(1, 2, 3, 5): columns 1
    // and 2, rows 2 to 4.
    EXPECT_EQ(cv::norm(p.raster(cv::Rect(1, 2, 2, 3)), picture(cv::Rect(1, 2, 2, 3)), cv::NORM_INF), 0);
    EXPECT_EQ(p.raster.at<cv::Vec3b>(5, 0), cv::Vec3b(255, 255, 255));
    EXPECT_EQ(p.raster.at<cv::Vec3b>(2, 3), cv::Vec3b(255, 255, 255)); // the detail area's exclusive corner
}

TEST(ColourStage, ProgressAfterEveryLayer)
{
    cv::Mat picture(4, 4, CV_8UC3, cv::Scalar::all(9));
    // Four empty layers and the detail area make five. Layer i reports i / 5 of the way, so the
    // last report is 80, not 100.
    const Net five = net_with_layers({4, 4}, R(0, 0, 1, 1), {{}, {}, {}, {}});
    EXPECT_EQ(paint(picture, five, "Average").progress, (std::vector<int>{0, 20, 40, 60, 80}));

    const Net fifty = net_with_layers({4, 4}, R(0, 0, 1, 1), std::vector<std::vector<RectPair>>(49));
    const std::vector<int> progress = paint(picture, fifty, "Average").progress;
    // One report per layer, 49 plus layer 0. It is asserted because the next line indexes into the
    // list.
    ASSERT_EQ(progress.size(), 50u);
    EXPECT_EQ(progress[29], 57); // 29 / 50 * 100 lies just under 58
}
