// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace vemora {

// The steps of one conversion, in the order they run.
enum class ConversionStep { Decoding, BuildingNet, Colouring, Writing };

// What the net generator, the colour stage and the conversion tell the
// program that runs them, and what they ask it: progress as numbers and
// whether to stop. The window maps these onto its progress bars, the batch
// program onto a terminal line. A run on a worker thread calls them on that
// thread.
class HostWindow {
public:
    virtual ~HostWindow() = default;

    virtual void step_started(ConversionStep) {}
    // Net stage: rings built so far out of the rings the net will have.
    virtual void set_net_progress(int rings_done, int rings_total) = 0;
    // Colour stage: per cent of the layer table coloured.
    virtual void set_color_progress(int percent) = 0;
    // A video: frames done so far out of the frames it holds (0 when the
    // container does not say).
    virtual void set_frame_progress(long long /*frames_done*/, long long /*frames_total*/) {}
    // Asked at every ring, layer and strip of rows; true ends the run at
    // that point and nothing of it is written.
    virtual bool cancel_requested() const { return false; }
};

// A host that shows nothing: for callers that only want the outputs.
class SilentHost : public HostWindow {
public:
    void set_net_progress(int, int) override {}
    void set_color_progress(int) override {}
};

// Thrown inside a run when the host asked to stop; the conversion turns it
// into a cancelled outcome.
struct RunCancelled {};

// Throws RunCancelled when the host asks to stop.
inline void stop_if_cancelled(const HostWindow &host)
{
    if (host.cancel_requested())
        throw RunCancelled{};
}

} // namespace vemora
