// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/window_run.h"

#include "output/output_set.h"
#include "run/run_host.h"
#include "video/video_conversion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdio>
#include <filesystem>

#ifdef __GLIBC__
#include <malloc.h>
#endif

WindowRun::WindowRun(std::string copyPath, QObject *parent)
    : QObject(parent)
    , fixedCopy(std::move(copyPath))
{
    pool.setMaxThreadCount(1);
#ifdef __GLIBC__
    // A fixed threshold keeps every large buffer (a video's frames, a
    // picture's rows) in pages of its own that go back when freed; glibc's
    // moving threshold would take them into the heap after the first, where
    // the idle window kept them (docs/performance.md).
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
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
    if (const std::optional<vemora::Problem> problem = copy_folder_problem(request, video)) {
        emit refused(vemora::gui::refused_by_problem(*problem));
        return;
    }
    set_running(true);
    emit net_progress(0);
    emit colour_progress(0);
    emit status_changed(vemora::gui::plain_status(vemora::gui::RunStatus::Kind::Running));
    const auto netBar = [this](int percent) { emit net_progress(percent); };
    const auto colourBar = [this](int percent) { emit colour_progress(percent); };
    // A video builds a net and colours it for every frame: both bars show
    // the share of the frames done, and the status line which frame and how
    // long is left.
    const auto framesBars = [this](int percent) {
        emit net_progress(percent);
        emit colour_progress(percent);
    };
    const auto frames = [this](long long done, long long total) {
        emit status_changed(vemora::gui::video_running_status(
            done, total, seconds_left(runClock.elapsed(), done, total)));
    };
    runClock.start();
    activeHost = video ? std::make_shared<ForwardingHost>(*this, RunReceiver{{}, {}, framesBars, frames}, framesExpected)
                       : std::make_shared<ForwardingHost>(*this, RunReceiver{netBar, colourBar, {}, {}});
    activeHost->step_seen = stepSeen;
    const quint64 run = activeRun = ++runsStarted;
    auto *watcher = new QFutureWatcher<vemora::ConversionOutcome>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, run, video] {
        // A cancelled run was ended when it was cancelled; its outcome is dropped.
        if (run == activeRun)
            end(watcher->result(), video);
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
    set_running(false);
    emit net_progress(0);
    emit colour_progress(0);
    emit status_changed(vemora::gui::plain_status(vemora::gui::RunStatus::Kind::Cancelled));
}

void WindowRun::end(const vemora::ConversionOutcome &outcome, bool video)
{
    activeHost.reset();
    activeRun = 0;
    set_running(false);
    give_back_memory();
    if (!outcome.ok()) {
        emit refused(outcome.problem ? vemora::gui::refused_by_problem(*outcome.problem)
                                     : vemora::gui::refused_status(QString::fromStdString(outcome.error_text())));
    } else {
        // Written is done, whatever a video's container made of its length
        // and however its last frame's colouring was counted.
        emit net_progress(100);
        emit colour_progress(100);
        // A video has no copy: its mosaic is no picture.
        emit written(vemora::gui::written_status(outcome, video ? QString() : QFile::decodeName(fixedCopy.c_str())),
                     outcome);
    }
    emit finished(outcome);
}

void WindowRun::give_back_memory()
{
#ifdef __GLIBC__
    // The run's buffers were freed on the worker thread, whose arena keeps
    // the pages: an idle window would go on holding a 4K video's frames.
    malloc_trim(0);
#endif
}

void WindowRun::set_running(bool running)
{
    if (running)
        guard.emplace(guarding, guarded);
    else
        guard.reset();
    emit running_changed(running);
}

std::optional<vemora::Problem> WindowRun::copy_folder_problem(const vemora::ConversionRequest &request,
                                                              bool video) const
{
    namespace fs = std::filesystem;
    const QFileInfo copyInfo(QFile::decodeName(fixedCopy.c_str()));
    const QString copyFolder = QDir::current().absoluteFilePath(copyInfo.path());
    const fs::path folder(QFile::encodeName(copyFolder).toStdString());
    std::error_code error, ignored;
    fs::create_directory(folder, error);
    // A video writes there only when it is its output folder.
    const QString outputFolder = QString::fromStdString(request.output_dir);
    const bool needed = !video || QDir::cleanPath(QDir::current().absoluteFilePath(outputFolder)) == copyFolder;
    // Why it could not be made is the refusal: the run would only find it missing.
    if (error && needed && fs::symlink_status(folder, ignored).type() == fs::file_type::not_found)
        return vemora::Problem{vemora::ProblemCode::FolderNotCreated, {folder.native(), error.message()}};
    // The copy is written after the outputs: a copy that cannot be written
    // is refused before any of them is.
    const fs::path copy = folder / QFile::encodeName(copyInfo.fileName()).toStdString();
    if (!video)
        if (const vemora::Check writable = vemora::check_output_names({copy}); !writable)
            return writable.problem();
    return std::nullopt;
}
