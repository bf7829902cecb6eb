// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/run_host.h"

#include <QMetaObject>

#include <algorithm>

// Turns a conversion's progress reports into calls on the receiver's functions, queued for the
// thread the context object lives in. Counts become per cents first and then pass an atomic
// holding the last value, so repeats are dropped. cancel() raises the flag that cancel_requested()
// hands back, and that flag also silences reports still in the queue. seconds_left() stands apart
// and reckons the time remaining from the pace so far.
int net_percent(int rings_done, int rings_total)
{
    // Per cent of the rings built: a fine net has hundreds of rings.
    return rings_total > 0 ? static_cast<int>(100LL * rings_done / rings_total) : 100;
}

int frame_percent(long long frames_done, long long frames_total, long long frames_expected)
{
    const long long total = frames_total > 0 ? frames_total : frames_expected;
    if (total <= 0)
        return 0;
    // Clamped because an expected count can be too low: 210 frames done of 200 expected gives 105,
    // held at 100.
    return static_cast<int>(std::clamp(100 * frames_done / total, 0LL, 100LL));
}

ForwardingHost::ForwardingHost(QObject &contextObject, RunReceiver runReceiver, long long frames_expected)
    : context(contextObject)
    , receiver(std::move(runReceiver))
    , framesExpected(frames_expected)
{
}

void ForwardingHost::step_started(vemora::ConversionStep step)
{
    if (step_seen)
        step_seen(step);
}

void ForwardingHost::set_net_progress(int rings_done, int rings_total)
{
    forward(lastNet, net_percent(rings_done, rings_total), &RunReceiver::net_percent);
}

void ForwardingHost::set_color_progress(int percent)
{
    forward(lastColour, percent, &RunReceiver::colour_percent);
}

void ForwardingHost::set_frame_progress(long long frames_done, long long frames_total)
{
    forward(lastFrames, frame_percent(frames_done, frames_total, framesExpected), &RunReceiver::frame_percent);
    // The count is compared apart from the per cent, which stays the same over many frames of a
    // long video.
    if (cancelled || !receiver.frames || lastFrameCount.exchange(frames_done) == frames_done)
        return;
    const long long total = frames_total > 0 ? frames_total : std::max(framesExpected, 0LL);
    QMetaObject::invokeMethod(
        &context,
        [self = shared_from_this(), frames_done, total] {
            if (!self->cancelled)
                self->receiver.frames(frames_done, total);
        },
        Qt::QueuedConnection);
}

long long seconds_left(long long elapsed_ms, long long done, long long total)
{
    if (done <= 0 || total <= 0 || elapsed_ms < 0)
        return -1;
    // With 30 of 100 frames done in 10000 ms, 70 are left: 729999 / 30000 gives 24.
    const long long left = std::max(total - done, 0LL);
    // Rounded up: "0:00 left" only once nothing is.
    return (elapsed_ms * left + done * 1000 - 1) / (done * 1000);
}

bool ForwardingHost::cancel_requested() const
{
    return cancelled.load();
}

void ForwardingHost::cancel()
{
    cancelled = true;
}

void ForwardingHost::forward(std::atomic<int> &last, int percent, Sink sink)
{
    // Only changes travel: a net of thousands of rings moves the bar 100 times.
    if (cancelled || !(receiver.*sink) || last.exchange(percent) == percent)
        return;
    // The host must be owned by a shared_ptr: the queued call holds a share and so keeps it alive.
    // The flag is read again on delivery, as cancel() may come after posting.
    QMetaObject::invokeMethod(
        &context,
        [self = shared_from_this(), sink, percent] {
            if (!self->cancelled)
                (self->receiver.*sink)(percent);
        },
        Qt::QueuedConnection);
}
