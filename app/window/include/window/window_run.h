// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "conversion/conversion.h"
#include "run/run_guard.h"
#include "run/run_status.h"
#include "util/host_window.h"

#include <QElapsedTimer>
#include <QObject>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ForwardingHost;
class QWidget;

// A conversion run seen from the window: one at a time on a worker thread
// of its own, its progress, its status and its outcome said by signals on
// the thread that made it, with the controls that could start or change a
// run disabled while it is under way. A run cancelled ends at once for the
// window; one started while a cancelled one still finishes its step waits
// for it.
class WindowRun : public QObject {
    Q_OBJECT

public:
    // A picture that converts also has its colour output copied to
    // copyPath, the window's own copy at a name that never changes.
    explicit WindowRun(std::string copyPath, QObject *parent = nullptr);
    // Cancels the run under way and waits for its step under way to end.
    ~WindowRun() override;

    // Whether a run is under way: begun, neither finished nor cancelled.
    bool running() const { return activeRun != 0; }
    // Whether a worker still works on a run, a cancelled one included.
    bool worker_busy() const { return pool.activeThreadCount() > 0; }
    // Called on the worker thread as each step of the runs begun from now
    // on starts, before the step runs.
    void set_step_seen(std::function<void(vemora::ConversionStep)> seen) { stepSeen = std::move(seen); }
    // The controls each run disables until it ends.
    void guard_while_running(std::vector<QWidget *> controls) { guarded = std::move(controls); }

public slots:
    // Starts converting request: a video (video) counts its frames, and
    // expects framesExpected of them when its container does not say. A
    // picture's copy that could not be written is refused before the run.
    void begin(const vemora::ConversionRequest &request, bool video, long long framesExpected);
    // Ends the run under way at once: it writes nothing and says nothing
    // more than that it was cancelled.
    void cancel();

signals:
    // The net bar's per cent: the rings built, or for a video the frames done.
    void net_progress(int percent);
    // The colour bar's per cent: of the picture, or of the frame under way.
    void colour_progress(int percent);
    // A run began, a video's run moved on a frame, or a run was cancelled.
    void status_changed(const vemora::gui::RunStatus &status);
    // A run is under way, or none is any longer.
    void running_changed(bool running);
    // A run was refused, before it began or by the conversion.
    void refused(const vemora::gui::RunStatus &refusal);
    // A run wrote its outputs.
    void written(const vemora::gui::RunStatus &status, const vemora::ConversionOutcome &outcome);
    // A run that was not cancelled ended, written or refused, after saying which.
    void finished(const vemora::ConversionOutcome &outcome);

private:
    // Makes the folder of the window's copy where it is missing, and says why
    // a run of this kind could not write there; nothing when it can.
    std::optional<vemora::Problem> copy_folder_problem(const vemora::ConversionRequest &request, bool video) const;
    void end(const vemora::ConversionOutcome &outcome, bool video);
    void set_running(bool running);
    // Returns the memory the run freed to the system.
    static void give_back_memory();

    const std::string fixedCopy;
    QThreadPool pool;
    std::shared_ptr<ForwardingHost> activeHost;
    quint64 runsStarted = 0;
    quint64 activeRun = 0; // 0: none
    std::function<void(vemora::ConversionStep)> stepSeen;
    std::vector<QWidget *> guarded;
    bool guarding = false;
    std::optional<RunGuard> guard;
    QElapsedTimer runClock; // since the run began, for the time a video has left
};
