// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "net/geometry.h"
#include "net/net_generator.h"
#include "net/net_parameters.h"
#include "util/problem.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vemora::preview {

// The most blocks the preview builds for one net. A net with more keeps
// its widest rings' blocks and shows the rest as ring outlines only.
constexpr std::int64_t kBlockBudget = 150'000;
// A ring with more blocks than this is never drawn block by block: its
// blocks would be under three pixels wide on any screen.
constexpr std::int64_t kMaxBlocksPerRing = 8'192;

// The net a conversion would build for a picture, as far as the preview
// needs it: the full-picture geometry of the detail area and every ring,
// with the blocks of the rings worth drawing.
struct NetSketch {
    // The conversion's reason to refuse the parameters, said in the language
    // shown; empty when it accepts them.
    std::optional<Problem> problem;
    NetPlan plan;
    // Layer 0 is the detail area, then one record per ring with its outer
    // square and block width; rect_list holds the blocks of built rings only.
    LayerTable layers;
    std::vector<bool> built; // per layer: its blocks were built
};

NetSketch sketch_net(ImageSize full, const NetParameters &params, std::int64_t blockBudget = kBlockBudget);

} // namespace vemora::preview
