// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/window_run.h"

#include "output/output_set.h"
#include "run/run_host.h"
#include "video/video_conversion.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdio>

WindowRun::WindowRun(std::string copyPath, QObject *parent)
    : QObject(parent)
    , fixedCopy(std::move(copyPath))
{
    pool.setMaxThreadCount(1);
}

WindowRun::~WindowRun()
{
    // The run reports to this object: it must end before this goes.
    if (activeHost)
        activeHost->cancel();
    pool.waitForDone();
}

void WindowRun::begin(const vemora::ConversionRequest &request, bool video, long long framesExpected)
{
    const auto netBar = [this](int percent) { emit net_progress(percent); };
    const auto colourBar = [this](int percent) { emit colour_progress(percent); };
    // A video builds a net for every frame: the net bar counts the frames
    // done, the colour bar colours the frame under way.
    activeHost = video ? std::make_shared<ForwardingHost>(*this, RunReceiver{{}, colourBar, netBar}, framesExpected)
                       : std::make_shared<ForwardingHost>(*this, RunReceiver{netBar, colourBar, {}});
    activeHost->step_seen = stepSeen;
    const quint64 run = activeRun = ++runsStarted;
    auto *watcher = new QFutureWatcher<vemora::ConversionOutcome>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, run] {
        // A cancelled run was ended when it was cancelled; its outcome is dropped.
        if (run == activeRun) {
            activeHost.reset();
            activeRun = 0;
            emit finished(watcher->result());
        }
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run(&pool, [request, video, host = activeHost, copy = fixedCopy] {
        vemora::ConversionOutcome outcome
            = video ? vemora::convert_video(request, *host) : vemora::convert_picture(request, *host);
        if (outcome.ok() && !video) {
            const std::string colour = vemora::output_path_of(outcome.outputs, vemora::OutputKind::Colour);
            if (vemora::Check copied = vemora::write_copy(colour, copy); !copied)
                outcome.problem = copied.problem();
        }
        // The decoders' messages go where they always went for the window: its terminal.
        std::fputs(outcome.library_messages.c_str(), stderr);
        return outcome;
    }));
}

void WindowRun::cancel()
{
    if (!activeHost)
        return;
    // The worker stops at its next ring, layer or strip of rows and writes
    // nothing; the window does not wait for it.
    activeHost->cancel();
    activeHost.reset();
    activeRun = 0;
}
