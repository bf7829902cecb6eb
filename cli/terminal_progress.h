#pragma once

#include "net/host_window.h"

#include <cstdio>
#include <string>

namespace vemora {

// Shows a run's progress as one line on a terminal, rewritten in place:
// the ring being built, then the per cent of the colour stage.
class TerminalProgress : public HostWindow {
public:
    TerminalProgress(std::FILE *out, std::string name);

    void set_net_progress(int rings_done, int rings_total) override;
    void set_color_progress(int value) override;
    // Ends the line so that later output starts on a fresh one.
    void finish();

private:
    void show(const std::string &text);

    std::FILE *out_;
    std::string name_;
    std::string lastShown_;
};

} // namespace vemora
