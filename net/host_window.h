#pragma once

namespace vemora {

// What the net generator and the colour stage need of the window that runs
// them: two progress bars and the Show Result flag. The desktop window maps
// these onto its widgets; the batch program onto a terminal progress line.
class HostWindow {
public:
    virtual ~HostWindow() = default;

    // Net stage: the 0-based number of the ring just finished, then 100.
    virtual void set_net_progress(int value) = 0;
    // Colour stage: per cent of the layer table walked.
    virtual void set_color_progress(int value) = 0;
    // Whether the result windows should be shown after the run.
    virtual bool show_result() const = 0;
    // Called once after each stage, so a window can handle pending events.
    virtual void process_events() {}
};

// A host that shows nothing: for callers that only want the outputs.
class SilentHost : public HostWindow {
public:
    void set_net_progress(int) override {}
    void set_color_progress(int) override {}
    bool show_result() const override { return false; }
};

} // namespace vemora
