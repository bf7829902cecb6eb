// SPDX-License-Identifier: GPL-3.0-or-later
// Any parameter set the form or the command line can express: refused with a
// message, or built into a net that keeps its invariants.
#include "util/host_window.h"
#include "net/net_generator.h"
#include "net/net_parameters.h"
#include "support/net_invariants.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const vemora::ImageSize picture{in.ConsumeIntegralInRange(1, 160), in.ConsumeIntegralInRange(1, 160)};
    vemora::NetParameters params;
    params.center = {in.ConsumeIntegral<int>(), in.ConsumeIntegral<int>()};
    if (in.ConsumeBool()) // most sets near the picture, where nets get built
        params.center = {params.center.x % (picture.width + 8), params.center.y % (picture.height + 8)};
    params.det_area_size = in.ConsumeBool() ? in.ConsumeIntegralInRange(-2, 170) : in.ConsumeIntegral<int>();
    if (in.ConsumeBool())
        params.first_row = in.ConsumeBool() ? in.ConsumeIntegralInRange(-1, 40) : in.ConsumeIntegral<int>();
    params.growth_type = in.ConsumeBool() ? vemora::GrowthType::Exponential : vemora::GrowthType::Linear;
    params.increment = in.ConsumeBool() ? in.ConsumeFloatingPointInRange(-4.0, 4.0) : in.ConsumeFloatingPoint<double>();
    params.layer_to_put = in.ConsumeBool() ? 99999 : in.ConsumeIntegralInRange(0, 50);

    const vemora::Result<vemora::NetPlan> plan = vemora::validate_net_parameters(picture, params);
    if (!plan)
        return 0;
    vemora::Net net(picture);
    vemora::configure_net(net, params);
    vemora::SilentHost host;
    net.createNet(host);
    const std::string broken = vemora::testing::broken_invariant(net, plan.value(), params.layer_to_put);
    if (!broken.empty()) {
        std::fprintf(stderr, "invariant broken: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
