// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "conversion/conversion.h"
#include "util/host_window.h"

#include <optional>
#include <string>

namespace vemora {

// What a picture's conversion process tells the batch program over a pipe:
// its progress, as the calls it gets as a host, and at the end its outcome.
// Each message is a frame (a tag byte, a length, the text), so the reader
// can take the stream in any pieces a pipe gives.

// The host of a conversion in its own process: passes progress on to the
// pipe when asked to, so that the parent can replay it.
class ReportingHost : public HostWindow {
public:
    ReportingHost(int fd, bool reportProgress);

    void step_started(ConversionStep step) override;
    void set_net_progress(int rings_done, int rings_total) override;
    void set_color_progress(int percent) override;
    void set_frame_progress(long long frames_done, long long frames_total) override;

private:
    void send(char tag, const std::string &text) const;

    int fd_;
    bool reportProgress_;
};

// Sends the outcome: the last message of a conversion process.
void send_outcome(int fd, const ConversionOutcome &outcome);

// The parent's end: takes the bytes read from the pipe, replays progress
// onto a host, keeps the outcome.
class ReportReader {
public:
    void take(const char *data, std::size_t size, HostWindow &host);
    // The outcome, once its message has arrived whole.
    const std::optional<ConversionOutcome> &outcome() const { return outcome_; }

private:
    void deliver(char tag, const std::string &text, HostWindow &host);

    std::string pending_;
    std::optional<ConversionOutcome> outcome_;
};

} // namespace vemora
