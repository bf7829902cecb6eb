// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview/net_preview_sketch.h"

#include <algorithm>
#include <numeric>

namespace vemora::preview {

namespace {

struct RingCount {
    int width = 0;
    std::int64_t blocks = 0;
};

// The block width and block count of every ring, counted without building.
std::vector<RingCount> count_rings(const Net &net)
{
    std::vector<RingCount> rings;
    RingWalk walk(net);
    while (walk.next())
        rings.push_back({walk.width().p, net.count_ring_blocks(walk.inner_corners(), walk.inner_side(), walk.width().p)});
    return rings;
}

// Which rings to build: the widest blocks are the ones large enough to see,
// so they are taken first until the budget is spent or a ring has too many
// blocks to show; every ring after it has narrower blocks still.
std::vector<bool> rings_to_build(const std::vector<RingCount> &rings, std::int64_t budget)
{
    std::vector<std::size_t> order(rings.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&rings](std::size_t a, std::size_t b) { return rings[a].width > rings[b].width; });
    std::vector<bool> chosen(rings.size(), false);
    for (std::size_t k : order) {
        if (rings[k].blocks > kMaxBlocksPerRing || rings[k].blocks > budget)
            break;
        chosen[k] = true;
        budget -= rings[k].blocks;
    }
    return chosen;
}

LayerRecord outline_only(const RingWalk &walk)
{
    LayerRecord record;
    record.outer_rect_corners = walk.outer_corners();
    record.sq_size = walk.outer_side();
    record.pixel_width_int = walk.width().p;
    record.pixel_width_float = walk.width().pf;
    return record;
}

} // namespace

NetSketch sketch_net(ImageSize full, const NetParameters &params, std::int64_t blockBudget)
{
    NetSketch sketch;
    const Result<NetPlan> plan = validate_net_parameters(full, params);
    if (!plan) {
        sketch.problem = plan.problem();
        return sketch;
    }
    sketch.plan = plan.value();

    // No createNet: it would allocate a net image of the full picture's size.
    Net net(full);
    configure_net(net, params);
    net.create_detail_area_center();
    const std::vector<bool> chosen = rings_to_build(count_rings(net), blockBudget);

    sketch.built.push_back(true);
    RingWalk walk(net);
    while (walk.next()) {
        const bool build = chosen[static_cast<std::size_t>(walk.ring() - 1)];
        if (build)
            net.layer_rect_generator(walk);
        else
            net.rect_layer_info.push_back(outline_only(walk));
        sketch.built.push_back(build);
    }
    sketch.layers = std::move(net.rect_layer_info);
    return sketch;
}

} // namespace vemora::preview
