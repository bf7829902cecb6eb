#pragma once

#include "net/host_window.h"

#include <vector>

namespace vemora::testing {

// Records every progress value it is given.
class RecordingHost : public HostWindow {
public:
    void set_net_progress(int value) override { net.push_back(value); }
    void set_color_progress(int value) override { color.push_back(value); }
    bool show_result() const override { return false; }
    void process_events() override { ++eventRounds; }

    std::vector<int> net;
    std::vector<int> color;
    int eventRounds = 0;
};

} // namespace vemora::testing
