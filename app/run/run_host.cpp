// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/run_host.h"

#include <QMetaObject>

int net_percent(int rings_done, int rings_total)
{
    // Per cent of the rings built: a fine net has hundreds of rings.
    return rings_total > 0 ? static_cast<int>(100LL * rings_done / rings_total) : 100;
}

ForwardingHost::ForwardingHost(QObject &contextObject, RunReceiver runReceiver)
    : context(contextObject)
    , receiver(std::move(runReceiver))
{
}

void ForwardingHost::set_net_progress(int rings_done, int rings_total)
{
    forward(lastNet, net_percent(rings_done, rings_total), &RunReceiver::net_percent);
}

void ForwardingHost::set_color_progress(int percent)
{
    forward(lastColour, percent, &RunReceiver::colour_percent);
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
    if (cancelled || last.exchange(percent) == percent)
        return;
    QMetaObject::invokeMethod(
        &context,
        [self = shared_from_this(), sink, percent] {
            if (!self->cancelled)
                (self->receiver.*sink)(percent);
        },
        Qt::QueuedConnection);
}
