// SPDX-License-Identifier: GPL-3.0-or-later
// The detail area and the blocks of a finished net cover every pixel of the
// picture exactly once.
#include "net/net_generator.h"
#include "net/net_parameters.h"
#include "support/recording_host.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace vemora;
using vemora::testing::RecordingHost;

namespace {

// Builds nets from a table of cases and turns each into a text map with one character per pixel.
// build fills the parameters and runs configure_net before createNet; layer_map then paints the
// rectangles of all layers onto a grid of dots. A pixel left out stays '.', one painted twice
// becomes '#', so the tests can judge the tiling from the text.
struct TilingCase {
    const char *name;
    int width, height;
    Point centre;
    int detail, firstRow;
    double increment;
    const char *growth;
};

Net build(const TilingCase &c)
{
    NetParameters params;
    params.center = c.centre;
    params.det_area_size = c.detail;
    params.first_row = c.firstRow;
    params.increment = c.increment;
    params.growth_type = *growth_type_from_text(c.growth);
    // Height comes first in ImageSize, while TilingCase lists the width first.
    Net net({c.height, c.width});
    configure_net(net, params);
    RecordingHost host;
    net.createNet(host);
    return net;
}

// Which layer covers each pixel: a digit per layer, '.' for none, '#' for two.
std::string layer_map(const Net &net)
{
    std::vector<std::string> rows(static_cast<std::size_t>(net.size.height), std::string(static_cast<std::size_t>(net.size.width), '.'));
    for (std::size_t layer = 0; layer < net.rect_layer_info.size(); ++layer) {
        for (const RectPair &r : net.rect_layer_info[layer].rect_list) {
            // br is exclusive: tl (4, 3) with br (6, 5) covers columns 4 and 5 in rows 3 and 4.
            for (int y = r.tl.y; y < r.br.y; ++y)
                for (int x = r.tl.x; x < r.br.x; ++x) {
                    char &cell = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
                    // Layer 13 is drawn as '3': the digit wraps, but a second hit still turns any
                    // digit into '#'.
                    cell = cell == '.' ? static_cast<char>('0' + layer % 10) : '#';
                }
        }
    }
    std::ostringstream out;
    for (const std::string &row : rows)
        out << row << '\n';
    return out.str();
}

} // namespace

TEST(NetTiling, SmallNetAsALayerMap)
{
    const Net net = build({"small", 12, 9, {5, 4}, 2, 1, 1, "Linear"});
    // The detail area of 2 around (5, 4) fills columns 4 and 5; ring 1 adds one column on each
    // side, ring 2 two, and ring 3 is cut at the borders. The leading newline matches the one
    // after the raw string's opening.
    EXPECT_EQ("\n" + layer_map(net), R"(
322222222333
322222222333
322111122333
322100122333
322100122333
322111122333
322222222333
322222222333
333333333333
)");
}

TEST(NetTiling, EveryPixelCoveredExactlyOnce)
{
    const TilingCase cases[] = {
        {"worked example", 40, 30, {20, 15}, 10, 3, 1, "Linear"},
        {"odd detail at the left border", 40, 30, {5, 15}, 11, 3, 1, "Linear"},
        {"odd detail at the top border", 30, 40, {15, 5}, 11, 3, 1, "Linear"},
        {"odd detail in both corners", 37, 41, {3, 3}, 7, 2, 1.4, "Exponential"},
        {"exponential growth", 101, 67, {50, 33}, 7, 2, 1.3, "Exponential"},
        {"detail area zero", 64, 64, {20, 40}, 0, 1, 1.1, "Exponential"},
        {"wide picture, centre near the left", 200, 50, {20, 25}, 40, 5, 3, "Linear"},
        {"first row as wide as the detail area", 33, 47, {16, 5}, 9, 9, 0.5, "Linear"},
        {"first row wider than the detail area", 50, 50, {25, 25}, 4, 10, 1, "Linear"},
        {"one pixel", 1, 1, {0, 0}, 0, 1, 1, "Linear"},
        {"one pixel wide", 1, 50, {0, 25}, 0, 1, 1, "Linear"},
        {"detail area is the whole picture", 20, 20, {10, 10}, 20, 2, 2, "Linear"},
    };
    for (const TilingCase &c : cases) {
        const Net net = build(c);
        const std::string map = layer_map(net);
        EXPECT_EQ(map.find_first_of(".#"), std::string::npos) << c.name << "\n" << map;
        // A finished net ends with a layer without blocks.
        EXPECT_TRUE(net.rect_layer_info.back().rect_list.empty()) << c.name;
    }
}
