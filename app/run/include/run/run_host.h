// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "util/host_window.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

// Per cent of the rings built, for the net bar.
int net_percent(int rings_done, int rings_total);
// Per cent of a video's frames done: of the frames it holds, or when it
// does not say, of the frames expected; never past 100.
int frame_percent(long long frames_done, long long frames_total, long long frames_expected);

// Where a run's progress goes, called on the window's thread; a report
// without a receiver here goes nowhere.
struct RunReceiver {
    std::function<void(int percent)> net_percent;
    std::function<void(int percent)> colour_percent;
    std::function<void(int percent)> frame_percent; // a video's frames done
    // A video's frames done, and of how many (0 while neither the container
    // nor the expectation says).
    std::function<void(long long done, long long total)> frames;
};

// Seconds a run has left at its pace so far: elapsed milliseconds for done of
// total; -1 while there is nothing to go by.
long long seconds_left(long long elapsed_ms, long long done, long long total);

// The host the core calls on the worker thread. Each new per cent goes to
// the receiver on the context object's thread by a queued call, and cancel
// is a flag the window sets. Once cancelled, reports still queued are
// dropped on arrival, so a cancelled run never moves the bars again.
// The context must outlive the run: the window waits for its runs to end
// before it goes.
class ForwardingHost : public vemora::HostWindow, public std::enable_shared_from_this<ForwardingHost> {
public:
    // frames_expected: the frames a video is thought to hold, for when its
    // container does not say.
    ForwardingHost(QObject &context, RunReceiver receiver, long long frames_expected = 0);

    void step_started(vemora::ConversionStep step) override;
    void set_net_progress(int rings_done, int rings_total) override;
    void set_color_progress(int percent) override;
    void set_frame_progress(long long frames_done, long long frames_total) override;
    bool cancel_requested() const override;
    // Called on the context's thread.
    void cancel();

    // Called on the worker thread as each step starts, before it runs.
    std::function<void(vemora::ConversionStep)> step_seen;

private:
    using Sink = std::function<void(int)> RunReceiver::*;
    void forward(std::atomic<int> &last, int percent, Sink sink);

    QObject &context;
    const RunReceiver receiver;
    std::atomic<bool> cancelled{false};
    std::atomic<int> lastNet{-1};
    std::atomic<int> lastColour{-1};
    std::atomic<int> lastFrames{-1};
    std::atomic<long long> lastFrameCount{-1};
    const long long framesExpected;
};
