// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "util/host_window.h"

#include <utility>
#include <vector>

namespace vemora::testing {

// Records every progress value and step it is given; cancels once it has
// seen cancel_after_rings rings, when set.
class RecordingHost : public HostWindow {
public:
    void step_started(ConversionStep step) override { steps.push_back(step); }
    void set_net_progress(int rings_done, int rings_total) override { net.emplace_back(rings_done, rings_total); }
    void set_color_progress(int value) override { color.push_back(value); }
    bool cancel_requested() const override
    {
        return cancel_after_rings >= 0 && !net.empty() && net.back().first >= cancel_after_rings;
    }

    std::vector<ConversionStep> steps;
    std::vector<std::pair<int, int>> net;
    std::vector<int> color;
    int cancel_after_rings = -1;
};

} // namespace vemora::testing
