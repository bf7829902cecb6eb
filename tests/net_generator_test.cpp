// SPDX-License-Identifier: GPL-3.0-or-later
// Ring construction on the worked 40 x 30 example and the cases around it.
#include "net/net_generator.h"
#include "support/recording_host.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include <vector>

using namespace vemora;
using vemora::testing::RecordingHost;

namespace {

using Blocks = std::vector<RectPair>;

// Compares the rectangles that a Net stores with coordinates worked out by hand. A test sets the
// fields and calls createNet, which fills rect_layer_info: row 0 is the detail area, each later
// row one ring around the row before. Other tests call a single step, such as the choice of the
// start corner or the clipping, and must then supply what that step needs. Rectangles are written
// as top-left and bottom-right corners, and neighbours share their edge coordinates, so R(12, 7,
// 15, 10) is 3 wide.
RectPair R(int x1, int y1, int x2, int y2) { return {{x1, y1}, {x2, y2}}; }

// A picture 40 wide and 30 high; the size takes the height first. The detail area spans x 15 to 25
// and y 10 to 20, and the rings are 3, 4, 5, 6 and 7 wide. The limit of 1000 layers is out of
// reach, so covering the picture ends the net.
Net worked_example()
{
    Net net({30, 40});
    net.center = {20, 15};
    net.det_area_size = 10;
    net.first_layer_pixel_size = 3;
    net.pixel_size_incrementor = 1;
    net.layer_to_put = 1000;
    return net;
}

} // namespace

TEST(NetDefaults, FreshNetHoldsTheDocumentedValues)
{
    Net net({100, 100});
    EXPECT_EQ(net.center, (Point{30, 30}));
    EXPECT_EQ(net.det_area_size, 10);
    EXPECT_EQ(net.first_layer_pixel_size, 2);
    EXPECT_EQ(net.layer_to_put, 40);
    EXPECT_EQ(net.growth_type, GrowthType::Linear);
    // The net image does not exist until createNet has run; the last check of this test finds it
    // as one 8-bit channel.
    EXPECT_TRUE(net.netImg.empty());

    net.pixel_size_incrementor = 7; // the first row keeps its copy of 2
    RecordingHost host;
    net.createNet(host);
    EXPECT_EQ(net.rect_layer_info[0].rect_list.front(), R(25, 25, 35, 35));
    EXPECT_EQ(net.rect_layer_info[1].pixel_width_int, 2);
    // Linear growth from the second ring on: 2 + 7 = 9.
    EXPECT_EQ(net.rect_layer_info[2].pixel_width_int, 9);
    EXPECT_EQ(net.netImg.type(), CV_8UC1);
}

TEST(NetWorkedExample, BuildsEveryLayerBlockForBlock)
{
    Net net = worked_example();
    RecordingHost host;
    net.createNet(host);
    const LayerTable &t = net.rect_layer_info;
    // The detail area and five rings. Each ring adds its width on both sides, so sq_size runs 10,
    // 16, 24, 34, 46, 60, whatever the picture's borders cut off.
    ASSERT_EQ(t.size(), 6u);

    EXPECT_EQ(t[0].rect_list, (Blocks{R(15, 10, 25, 20)}));
    EXPECT_EQ(t[0].sq_size, 10);

    // The order is part of the contract: corners clockwise from the start corner, then top, right,
    // bottom and left. A side of 10 takes three blocks of 3 and a remainder of 1, which comes
    // last.
    EXPECT_EQ(t[1].rect_list,
              (Blocks{R(12, 7, 15, 10), R(25, 7, 28, 10), R(25, 20, 28, 23), R(12, 20, 15, 23),   // corners
                      R(15, 7, 18, 10), R(18, 7, 21, 10), R(21, 7, 24, 10), R(24, 7, 25, 10),      // top
                      R(25, 10, 28, 13), R(25, 13, 28, 16), R(25, 16, 28, 19), R(25, 19, 28, 20),  // right
                      R(15, 20, 18, 23), R(18, 20, 21, 23), R(21, 20, 24, 23), R(24, 20, 25, 23),  // bottom
                      R(12, 10, 15, 13), R(12, 13, 15, 16), R(12, 16, 15, 19), R(12, 19, 15, 20)})); // left
    EXPECT_EQ(t[1].sq_size, 16);
    EXPECT_EQ(t[1].pixel_width_int, 3);
    EXPECT_EQ(t[1].pixel_width_float, 3.0);
    EXPECT_EQ(t[1].outer_rect_corners, (Corners{Point{12, 7}, Point{28, 7}, Point{28, 23}, Point{12, 23}}));

    // The side of 16 divides by 4 without a remainder: four corners and four blocks on each side.
    EXPECT_EQ(t[2].rect_list.size(), 4u + 4u * 4u);
    EXPECT_EQ(t[2].sq_size, 24);

    // A side of 24 with blocks of 5 gives four full ones and a remainder of 4, so 4 + 4 x 5 = 24
    // blocks. This ring reaches from y = -2 to 32, hence the corners cut at 0 and 30.
    ASSERT_EQ(t[3].rect_list.size(), 24u);
    EXPECT_EQ(Blocks(t[3].rect_list.begin(), t[3].rect_list.begin() + 4),
              (Blocks{R(3, 0, 8, 3), R(32, 0, 37, 3), R(32, 27, 37, 30), R(3, 27, 8, 30)}));
    EXPECT_EQ(t[3].sq_size, 34);

    // The ring spans x -3 to 43 and y -8 to 38. Corners, top and bottom lie wholly outside and are
    // left out. The right strip starts at y = -2, so its first block, -2 to 4, is cut to 0 to 4.
    EXPECT_EQ(t[4].rect_list,
              (Blocks{R(37, 0, 40, 4), R(37, 4, 40, 10), R(37, 10, 40, 16), R(37, 16, 40, 22), R(37, 22, 40, 28),
                      R(37, 28, 40, 30), R(0, 0, 3, 4), R(0, 4, 3, 10), R(0, 10, 3, 16), R(0, 16, 3, 22),
                      R(0, 22, 3, 28), R(0, 28, 3, 30)}));
    EXPECT_EQ(t[4].sq_size, 46);

    // The ring after the covering one keeps its row, with its size and width but no blocks.
    EXPECT_TRUE(t[5].rect_list.empty());
    EXPECT_EQ(t[5].sq_size, 60);
    EXPECT_EQ(t[5].pixel_width_int, 7);

    EXPECT_EQ(host.net, (std::vector<std::pair<int, int>>{{1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}));
}

// The start corner depends on which coordinates of the new top-left fall below zero. Here (8, 3)
// less 5 gives (3, -2): only y is negative, and the start is corner 3, the bottom left. Corners
// count clockwise from 0 at the top left.
TEST(NetWorkedExample, StartCornerFollowsTheNewTopLeft)
{
    Net net = worked_example();
    const Corners prev{Point{8, 3}, Point{32, 3}, Point{32, 27}, Point{8, 27}};
    const NewLayerCorners c = net.getFourCornersNewLayer(prev, 5);
    EXPECT_EQ(c.index_corner_start, 3);
    EXPECT_EQ(c.corner_start, (Point{3, 32}));
    // The four points are the top-left ends of the top, right, bottom and left strips, in that
    // order; 24 is the side of the previous square.
    EXPECT_EQ(net.get_relative_start_points_four_sides(5, 3, 24, prev),
              (std::array<Point, 4>{Point{8, -2}, Point{32, 3}, Point{8, 27}, Point{3, 3}}));

    const Corners wider{Point{3, -2}, Point{37, -2}, Point{37, 32}, Point{3, 32}};
    // (3, -2) less 6 is (-3, -8), negative both ways: the start is the bottom right.
    EXPECT_EQ(net.getFourCornersNewLayer(wider, 6).index_corner_start, 2);
    EXPECT_EQ(net.get_relative_start_points_four_sides(6, 2, 34, wider),
              (std::array<Point, 4>{Point{3, -8}, Point{37, -2}, Point{3, 32}, Point{-3, -2}}));
    // (2, 9) less 3 is (-1, 6), negative in x only: the start is the top right.
    EXPECT_EQ(net.getFourCornersNewLayer({Point{2, 9}, Point{}, Point{}, Point{}}, 3).index_corner_start, 1);
}

TEST(NetWorkedExample, NetImageShowsDetailAreaAndOutlines)
{
    Net net = worked_example();
    RecordingHost host;
    net.createNet(host);
    // The filled detail area includes its bottom-right corner: 11 x 11 white pixels.
    EXPECT_EQ(cv::countNonZero(net.netImg(cv::Rect(15, 10, 11, 11))), 121);
    EXPECT_EQ(net.netImg.at<uchar>(9, 15), 255);  // the outline of the top strip
    // at takes the row first: this is x = 16, y = 8, within the block R(15, 7, 18, 10).
    EXPECT_EQ(net.netImg.at<uchar>(8, 16), 0);    // inside a block
    EXPECT_EQ(net.netImg.at<uchar>(0, 0), 255);   // clipped corner outline
}

TEST(NetDetailArea, TruncatesTowardZero)
{
    struct Case {
        const char *name;
        int d;
        Point centre;
        RectPair expected;
    };
    // Both ends are truncated separately. For size 11 at x = 5 they are -0.5 and 10.5, giving 0
    // and 10: the area is only 10 wide, while y keeps 34 to 45, which is 11.
    const Case cases[] = {
        {"even size", 10, {20, 15}, R(15, 10, 25, 20)},
        {"odd size, room on both sides", 11, {30, 30}, R(24, 24, 35, 35)},
        {"odd size against the left border", 11, {5, 40}, R(0, 34, 10, 45)},
        {"size zero", 0, {7, 9}, R(7, 9, 7, 9)},
    };
    for (const Case &c : cases) {
        Net net({100, 100});
        net.center = c.centre;
        net.det_area_size = c.d;
        // createNet is not called here, so the test supplies the black image that the step draws
        // on.
        net.netImg = cv::Mat::zeros(100, 100, CV_8UC1);
        net.create_detail_area_center();
        EXPECT_EQ(net.rect_layer_info[0].rect_list.front(), c.expected) << c.name;
        EXPECT_EQ(net.detail_area_info.pt_tl, c.expected.tl) << c.name;
        // sq_size keeps the size asked for, even where truncation made the area narrower.
        EXPECT_EQ(net.rect_layer_info[0].sq_size, c.d) << c.name;
        // The drawn area includes its bottom-right corner, hence the + 1; size zero still leaves
        // one white pixel.
        const int white = (c.expected.br.x - c.expected.tl.x + 1) * (c.expected.br.y - c.expected.tl.y + 1);
        EXPECT_EQ(cv::countNonZero(net.netImg), white) << c.name;
    }
}

// The detail area is 10 wide but the side counts as 11, so the top strip runs from 10 - 11 = -1:
// its first block, -1 to 2, is cut to 0 to 2, and the remainder of 2 ends at x = 10. The left
// strip and left corners fall outside.
TEST(NetRings, OddDetailAreaAtTheBorderStartsFromTheRight)
{
    Net net({30, 40});
    net.center = {5, 15};
    net.det_area_size = 11;
    net.first_layer_pixel_size = 3;
    net.layer_to_put = 1;
    RecordingHost host;
    net.createNet(host);
    EXPECT_EQ(net.rect_layer_info[0].rect_list.front(), R(0, 9, 10, 20));
    EXPECT_EQ(net.rect_layer_info[1].rect_list,
              (Blocks{R(10, 6, 13, 9), R(10, 20, 13, 23),                                          // right corners
                      R(0, 6, 2, 9), R(2, 6, 5, 9), R(5, 6, 8, 9), R(8, 6, 10, 9),                  // top
                      R(10, 9, 13, 12), R(10, 12, 13, 15), R(10, 15, 13, 18), R(10, 18, 13, 20),   // right
                      R(0, 20, 2, 23), R(2, 20, 5, 23), R(5, 20, 8, 23), R(8, 20, 10, 23)}));      // bottom
}

TEST(NetRings, BlockWidthSequences)
{
    struct Case {
        const char *name;
        GrowthType growth;
        int first;
        double increment;
        std::vector<int> widths;
    };
    // Exponential widths grow as fractions and are truncated only for use: 3, 4.5, 6.75, 10.125
    // give 3, 4, 6, 10. Growing the truncated 6 would give 9. A linear increment is truncated
    // first, so 2.9 adds 2.
    const Case cases[] = {
        {"exponential 3 x 1.5", GrowthType::Exponential, 3, 1.5, {3, 4, 6, 10, 15}},
        {"exponential 2 x 1.3", GrowthType::Exponential, 2, 1.3, {2, 2, 3, 4, 5, 7, 9, 12}},
        {"exponential factor 1", GrowthType::Exponential, 4, 1.0, {4, 4, 4, 4}},
        {"linear 3 + 1", GrowthType::Linear, 3, 1, {3, 4, 5, 6, 7}},
        {"linear increment truncated", GrowthType::Linear, 2, 2.9, {2, 4, 6, 8}},
    };
    for (const Case &c : cases) {
        // The picture is so large that the layer limit, not the covering, ends each sequence.
        Net net({100000, 100000});
        net.center = {50000, 50000};
        net.det_area_size = 100;
        net.first_layer_pixel_size = c.first;
        net.pixel_size_incrementor = c.increment;
        net.growth_type = c.growth;
        net.layer_to_put = static_cast<int>(c.widths.size());
        RecordingHost host;
        net.createNet(host);
        std::vector<int> widths;
        for (std::size_t k = 1; k < net.rect_layer_info.size(); ++k)
            widths.push_back(net.rect_layer_info[k].pixel_width_int);
        EXPECT_EQ(widths, c.widths) << c.name;
    }
}

TEST(NetRings, StripsWithoutRemainderAndDetailAreaZero)
{
    Net divisible({200, 200});
    divisible.center = {100, 100};
    divisible.det_area_size = 12;
    divisible.first_layer_pixel_size = 12; // p = S: one full block a side
    divisible.layer_to_put = 1;
    RecordingHost host;
    divisible.createNet(host);
    // Four corners and four sides of one block, with no empty remainder block.
    EXPECT_EQ(divisible.rect_layer_info[1].rect_list.size(), 8u);

    Net point({200, 200});
    point.center = {100, 100};
    point.det_area_size = 0;
    point.first_layer_pixel_size = 5;
    point.layer_to_put = 1;
    point.createNet(host);
    // Without a detail area the sides have no length, and four corner blocks meet at the centre.
    EXPECT_EQ(point.rect_layer_info[1].rect_list,
              (Blocks{R(95, 95, 100, 100), R(100, 95, 105, 100), R(100, 100, 105, 105), R(95, 100, 100, 105)}));
}

TEST(NetLoop, StopsOneRingAfterCoveringOrAtTheLayerLimit)
{
    using Progress = std::vector<std::pair<int, int>>;
    RecordingHost host;
    // The detail area already fills the picture, yet two rings are still stored, both empty.
    Net whole({20, 20});
    whole.center = {10, 10};
    whole.det_area_size = 20;
    whole.layer_to_put = 100;
    whole.createNet(host);
    ASSERT_EQ(whole.rect_layer_info.size(), 3u);
    EXPECT_TRUE(whole.rect_layer_info[1].rect_list.empty());
    EXPECT_TRUE(whole.rect_layer_info[2].rect_list.empty());
    EXPECT_EQ(host.net, (Progress{{1, 2}, {2, 2}})) << "rings built out of the rings planned";

    // The host is shared, so the progress of the net before must go first.
    host.net.clear();
    Net limited = worked_example();
    limited.layer_to_put = 2;
    limited.createNet(host);
    EXPECT_EQ(limited.rect_layer_info.size(), 3u);
    EXPECT_EQ(host.net, (Progress{{1, 2}, {2, 2}}));

    Net none = worked_example();
    none.layer_to_put = 0;
    none.createNet(host);
    // A limit of 0 leaves the detail area's row alone.
    EXPECT_EQ(none.rect_layer_info.size(), 1u);
}

TEST(NetClipping, ClipsToTheBordersAndCullsOutsideBlocks)
{
    Net net({30, 40});
    struct Case {
        RectPair in, out;
    };
    // A block without any area in the picture comes back as R(0, 0, 0, 0). The far borders are the
    // width 40 and the height 30 themselves, not the last pixel, so a block starting at x = 40 is
    // out.
    const Case cases[] = {
        {R(-3, -8, 3, -2), R(0, 0, 0, 0)},    // above the picture
        {R(-3, 4, 0, 10), R(0, 0, 0, 0)},     // touches the left border from outside
        {R(40, 4, 46, 10), R(0, 0, 0, 0)},    // starts at the right border
        {R(37, -2, 43, 4), R(37, 0, 40, 4)},  // clipped at two sides
        {R(-1, 6, 2, 9), R(0, 6, 2, 9)},
        {R(5, 5, 8, 8), R(5, 5, 8, 8)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(net.correct_point_out_ofimgsize(c.in), c.out) << c.in;
}
