// SPDX-License-Identifier: GPL-3.0-or-later
// Thousands of drawn parameter sets: each is either refused with a message
// or gives a net that keeps every invariant the colour stage relies on.
#include "net/net_generator.h"
#include "net/net_parameters.h"
#include "support/net_invariants.h"
#include "support/recording_host.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

using namespace vemora;

namespace {

// Sends drawn and hand-picked net parameters through validation, and builds a net from the sets
// that are accepted. The drawn and corner tests share check: a refusal ends it, otherwise
// configure_net and createNet run in that order and broken_invariant compares the net with the
// validated plan. The accepted count is passed by reference, since a validator that refused
// everything would otherwise pass unnoticed. The last test calls the validator alone and reads its
// message.
struct Drawn {
    ImageSize size;
    NetParameters params;

    std::string describe() const
    {
        std::ostringstream out;
        out << size.width << "x" << size.height << " centre " << params.center << " detail " << params.det_area_size
            << " first " << params.first_row.value_or(2) << " " << text_of(params.growth_type) << " " << params.increment
            << " limit " << params.layer_to_put;
        return out.str();
    }
};

void check(const Drawn &d, int &accepted)
{
    const Result<NetPlan> checked = validate_net_parameters(d.size, d.params);
    if (!checked)
        return;
    const NetPlan &plan = checked.value();
    ++accepted;
    Net net(d.size);
    configure_net(net, d.params);
    vemora::testing::RecordingHost host;
    net.createNet(host);
    // An empty string means that no invariant is broken; any other text fails, and describe() adds
    // the set needed to repeat it.
    EXPECT_EQ(vemora::testing::broken_invariant(net, plan, d.params.layer_to_put), "") << d.describe();
}

Drawn drawn(int w, int h, Point centre, int detail, int firstRow, double increment, const char *growth,
            int limit = 99999)
{
    Drawn d;
    // ImageSize takes the height first, the reverse of this function's parameters.
    d.size = {h, w};
    d.params.center = centre;
    d.params.det_area_size = detail;
    d.params.first_row = firstRow;
    d.params.increment = increment;
    // Dereferenced unchecked, so growth must be a name growth_type_from_text knows.
    d.params.growth_type = *growth_type_from_text(growth);
    d.params.layer_to_put = limit;
    return d;
}

} // namespace

TEST(NetProperties, DrawnParameterSetsAreRefusedOrKeepTheInvariants)
{
    std::mt19937 rng(20261215);
    auto uniform = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto real = [&rng](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };

    int accepted = 0;
    const int draws = 6000;
    for (int i = 0; i < draws; ++i) {
        const int w = uniform(1, 70), h = uniform(1, 70);
        const bool exponential = uniform(0, 1) == 1;
        // Mostly around the allowed centres, a little past them on every side.
        const int detail = uniform(0, std::min(w, h) + 1);
        // In a width of 40 with detail 10, half is 5 and x is drawn from 4 to 36, one past the 5
        // to 35 where the detail area fits.
        const int half = detail / 2;
        const Drawn d = drawn(w, h, {uniform(half - 1, w - half + 1), uniform(half - 1, h - half + 1)}, detail,
                              uniform(0, 9), exponential ? real(0.5, 2.5) : real(-2.0, 5.0),
                              exponential ? "Exponential" : "Linear", uniform(0, 3) == 0 ? uniform(0, 6) : 99999);
        check(d, accepted);
    }
    EXPECT_GT(accepted, draws / 4); // the draw must reach real nets, not only refusals
}

TEST(NetProperties, CornersOfTheParameterSpace)
{
    const Drawn cases[] = {
        drawn(1, 1, {0, 0}, 0, 1, 1, "Linear"),
        drawn(1, 1, {1, 1}, 1, 1, 1, "Linear"),
        drawn(1, 60, {0, 30}, 0, 3, 1.5, "Exponential"),
        drawn(60, 1, {30, 1}, 1, 1, 0, "Linear"),
        drawn(33, 33, {16, 16}, 33, 5, 2, "Linear"),      // the detail area is the whole picture
        drawn(1, 5000, {0, 2500}, 0, 1, 1.0001, "Exponential"), // width 1 for thousands of rings
    };
    int accepted = 0;
    for (const Drawn &d : cases)
        check(d, accepted);
    // check skips a refused set silently, so the count proves that all six corners gave a net.
    EXPECT_EQ(accepted, 6);
}

TEST(NetProperties, ALayerLimitReachedBeforeThePictureIsCoveredIsRefusedWithTheRingsNeeded)
{
    struct Case {
        const char *name;
        Drawn d;
        const char *needed;
    };
    // Linear widths 1, 2, 3 and so on must cover the 30 pixels between the detail area and the
    // left or right border: seven rings reach 28, eight reach 36, and one more row closes the net,
    // hence 9. At width 1 the strip needs 150,000 rings plus that row.
    const Case cases[] = {
        {"three rings of a small net", drawn(64, 48, {32, 24}, 4, 1, 1, "Linear", 3), "would need 9 rows"},
        {"a long strip at width 1", drawn(300000, 60, {150000, 30}, 0, 1, 1.0, "Exponential"),
         "would need 150,001 rows"},
    };
    for (const Case &c : cases) {
        const std::string refusal = problem_text(validate_net_parameters(c.d.size, c.d.params));
        EXPECT_NE(refusal.find(c.needed), std::string::npos) << c.name << ": " << refusal;
        EXPECT_NE(refusal.find("Use a wider first row"), std::string::npos) << c.name << ": " << refusal;
    }
}
