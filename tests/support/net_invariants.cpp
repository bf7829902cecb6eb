// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/net_invariants.h"

#include "net/net_generator.h"

#include <vector>

namespace vemora::testing {

// Marks the detail rectangle and then the blocks of each ring in a counter per pixel, and compares
// the totals with the plan after that walk. The first broken rule ends the check with its message.
// A block's bounds are tested before it is counted, so a stray block is reported instead of
// writing past the counter.
std::string broken_invariant(const Net &net, const NetPlan &plan, int layerLimit)
{
    const LayerTable &table = net.rect_layer_info;
    const int w = net.size.width, h = net.size.height;
    // Entry 0 of the table is the detail, so a plan of 5 rings needs 6 entries.
    if (static_cast<int>(table.size()) != plan.rings + 1)
        return "ring count differs from the plan";

    std::vector<int> cover(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    const RectPair detail = table[0].rect_list.front();
    for (int y = detail.tl.y; y < detail.br.y; ++y)
        for (int x = detail.tl.x; x < detail.br.x; ++x)
            ++cover[static_cast<std::size_t>(y) * w + x];

    std::int64_t blocks = 0;
    int firstRingAtAllBorders = 0;
    for (std::size_t layer = 1; layer < table.size(); ++layer) {
        for (const RectPair &r : table[layer].rect_list) {
            ++blocks;
            if (!(0 <= r.tl.x && r.tl.x < r.br.x && r.br.x <= w && 0 <= r.tl.y && r.tl.y < r.br.y && r.br.y <= h))
                return "block outside the picture or empty in layer " + std::to_string(layer);
            for (int y = r.tl.y; y < r.br.y; ++y)
                for (int x = r.tl.x; x < r.br.x; ++x)
                    ++cover[static_cast<std::size_t>(y) * w + x];
        }
        // 0 stands for "none found yet", which no ring can clash with because rings start at layer
        // 1.
        if (firstRingAtAllBorders == 0 && !net.check_if_to_stop_layer(table[layer].outer_rect_corners))
            firstRingAtAllBorders = static_cast<int>(layer);
    }
    if (blocks != plan.blocks)
        return "block count differs from the plan";

    // A net that ended at the layer limit may leave pixels bare, so the coverage rules below are
    // skipped for it.
    if (!plan.covers_picture)
        return plan.rings == layerLimit ? "" : "stopped early without covering the picture";
    if (!table.back().rect_list.empty())
        return "the last layer is not empty";
    // If ring 7 is the first at all borders, the plan must say 8: the eighth is the empty last
    // layer.
    if (plan.rings != firstRingAtAllBorders + 1)
        return "more than one ring past the first that reaches all borders";
    for (int count : cover)
        if (count != 1)
            return "a pixel covered " + std::to_string(count) + " times";
    return {};
}

} // namespace vemora::testing
