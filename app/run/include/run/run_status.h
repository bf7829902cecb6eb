// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "util/problem.h"

#include <QByteArrayList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vemora {
struct ConversionOutcome;
}

namespace vemora::gui {

// What the status line under the progress bars says about the last run.
// Kept as facts rather than text, so a language switch can say it again.
struct RunStatus {
    enum class Kind {
        Idle,
        Running,
        Written,
        Cancelled,
        Refused,
        Finding,
        CentreFound,
        PictureFitted,
        FolderNotOpened,
        FilesDone
    };
    Kind kind = Kind::Idle;
    QString folder;     // Written: the output folder, absolute; FolderNotOpened: the folder
    QStringList files;  // Written: the outputs' names in that folder
    QString fixed_copy; // Written: the fixed copy as the run named it; empty for none
    QStringList warnings; // Written: what the user should know of the input, in the core's English
    // Refused: why, as the Info box said it; one of the three. A check's
    // English message (context "MainWindow") or the core's problem is said
    // again in the language shown; any other reason stays as it was given.
    QString reason;
    QByteArray check;
    std::optional<Problem> problem;
    QString centre;            // CentreFound: "X,Y"; PictureFitted: where the centre moved, or empty
    QString picture;           // PictureFitted: the picture's size, "W × H"
    QString detail;            // PictureFitted: the detail area set anew, or empty
    bool filled = false;       // PictureFitted: empty fields took the picture's defaults
    bool replaced = false;     // PictureFitted: the last picture's defaults gave way to this one's
    bool kept = false;         // PictureFitted: values typed stayed, as they fit
    // Running a video: its frames done and of how many (0 when unknown),
    // and the seconds left at the pace so far (-1 while unknown).
    long long frames_done = 0;
    long long frames_total = 0;
    long long seconds_left = -1;
    // Written, Cancelled, Refused, FilesDone: the settings changed since the run.
    bool settings_changed = false;
    bool video = false;        // PictureFitted: the size is that of a video's frames
    QByteArrayList why_words;  // CentreFound: why the centre lies there, English pieces (context "CentreReason")
    // In a run of several files: the file under way, from 1, and how many
    // there are (0 and 0 otherwise); FilesDone: how many were written of them.
    int file_number = 0;
    int file_count = 0;
    int written_files = 0;
    int refused_files = 0;
    bool rest_cancelled = false; // FilesDone: Cancel ended the run before its last file
};

// A status that carries nothing but its kind: running or cancelled.
RunStatus plain_status(RunStatus::Kind kind);
// The status of a run that wrote its outputs and the fixed copy.
RunStatus written_status(const ConversionOutcome &outcome, const QString &fixedCopy);
RunStatus refused_status(const QString &reason);
// Refused by one of the window's checks; check is its English message.
RunStatus refused_by_check(const char *check);
RunStatus refused_by_problem(const Problem &problem);
// A video's run under way, at frame done of total with seconds left.
RunStatus video_running_status(long long done, long long total, long long seconds);
// The status after the automatic centre was found.
RunStatus centre_status(int x, int y, const QByteArrayList &why_words);

// The fields were fitted to a newly chosen picture of this size.
RunStatus fitted_status(int width, int height, bool filled, const QString &movedCentre, const QString &detail);
RunStatus folder_not_opened_status(const QString &folder);
// A run of several files ended: written of files were written, refused were
// refused, and the rest was cancelled when cancelled.
RunStatus files_done_status(int written, int files, int refused, bool cancelled);

// The status line in the language of the installed translator.
QString status_text(const RunStatus &status);
// A refusal's reason in that language.
QString reason_text(const RunStatus &status);

} // namespace vemora::gui
