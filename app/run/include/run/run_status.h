// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace vemora {
struct ConversionOutcome;
}

namespace vemora::gui {

// What the status line under the progress bars says about the last run.
// Kept as facts rather than text, so a language switch can say it again.
struct RunStatus {
    enum class Kind { Idle, Running, Written, Cancelled, Refused, Finding, CentreFound, PictureFitted, FolderNotOpened };
    Kind kind = Kind::Idle;
    QString folder;     // Written: the output folder, absolute; FolderNotOpened: the folder
    QStringList files;  // Written: the outputs' names in that folder
    QString fixed_copy; // Written: the fixed copy as the run named it; empty for none
    QString reason;     // Refused: why, as the Info box said it
    QString centre;     // CentreFound: "X,Y"; PictureFitted: where the centre moved, or empty
    QString picture;    // PictureFitted: the picture's size, "W × H"
    QString detail;     // PictureFitted: the detail area set anew, or empty
    bool filled = false; // PictureFitted: empty fields took the picture's defaults
    QString why;        // CentreFound: why the centre lies there, in English
    QString why_german; // CentreFound: the same in German
};

// A status that carries nothing but its kind: running or cancelled.
RunStatus plain_status(RunStatus::Kind kind);
// The status of a run that wrote its outputs and the fixed copy.
RunStatus written_status(const ConversionOutcome &outcome, const QString &fixedCopy);
RunStatus refused_status(const QString &reason);
// The status after the automatic centre was found.
RunStatus centre_status(int x, int y, const QString &why, const QString &why_german);

// The fields were fitted to a newly chosen picture of this size.
RunStatus fitted_status(int width, int height, bool filled, const QString &movedCentre, const QString &detail);
RunStatus folder_not_opened_status(const QString &folder);

QString status_text(const RunStatus &status, bool german);

} // namespace vemora::gui
