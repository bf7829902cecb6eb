// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/run_status.h"

#include "conversion/conversion.h"
#include "input/picture_facts.h"
#include "input/still_formats.h"
#include "util/problem_translated.h"
#include "util/shown_numbers.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

namespace vemora::gui {

// Builds the facts of a run's status and turns them into one line of text in the language
// installed at that moment. The builders start from plain_status() and fill in just the fields
// their kind needs, leaving the others at their defaults. status_text() goes through kind_text(),
// which picks the wording by kind, and then adds what can go with several kinds: the note on
// changed settings and the file's number. Since translation happens only while the text is made,
// calling status_text() again on the same status after a language switch gives the new wording.
RunStatus plain_status(RunStatus::Kind kind)
{
    RunStatus status;
    status.kind = kind;
    return status;
}

RunStatus written_status(const ConversionOutcome &outcome, const QString &fixedCopy)
{
    RunStatus status = plain_status(RunStatus::Kind::Written);
    for (const vemora::OutputFile &file : outcome.outputs) {
        const QFileInfo written(QString::fromStdString(file.path));
        // Each output overwrites the folder, so the last one's stands for all; with no outputs the
        // folder and the list stay empty.
        status.folder = written.absolutePath();
        status.files << written.fileName();
    }
    status.fixed_copy = fixedCopy;
    for (const std::string &warning : outcome.warnings)
        status.warnings << QString::fromStdString(warning);
    return status;
}

RunStatus refused_status(const QString &reason)
{
    RunStatus status = plain_status(RunStatus::Kind::Refused);
    status.reason = reason;
    return status;
}

RunStatus refused_by_check(const char *check)
{
    RunStatus status = plain_status(RunStatus::Kind::Refused);
    // The QByteArray takes its own copy of the message, which is later the key for its
    // translation, so it must match the marked English source exactly.
    status.check = check;
    return status;
}

RunStatus refused_by_problem(const Problem &problem)
{
    RunStatus status = plain_status(RunStatus::Kind::Refused);
    status.problem = problem;
    return status;
}

RunStatus centre_status(int x, int y, const QByteArrayList &why_words)
{
    RunStatus status = plain_status(RunStatus::Kind::CentreFound);
    status.centre = QString("%1,%2").arg(x).arg(y);
    status.why_words = why_words;
    return status;
}

// Leaves replaced, kept and video false; a caller that needs them sets them on the returned
// status.
RunStatus fitted_status(int width, int height, bool filled, const QString &movedCentre, const QString &detail)
{
    RunStatus status = plain_status(RunStatus::Kind::PictureFitted);
    status.picture = QString::fromUtf8("%1 × %2").arg(width).arg(height);
    status.filled = filled;
    status.centre = movedCentre;
    status.detail = detail;
    return status;
}

RunStatus folder_not_opened_status(const QString &folder)
{
    RunStatus status = plain_status(RunStatus::Kind::FolderNotOpened);
    status.folder = folder;
    return status;
}

RunStatus video_running_status(long long done, long long total, long long seconds)
{
    RunStatus status = plain_status(RunStatus::Kind::Running);
    status.frames_done = done;
    status.frames_total = total;
    status.seconds_left = seconds;
    return status;
}

RunStatus files_done_status(int written, int files, int refused, bool cancelled)
{
    RunStatus status = plain_status(RunStatus::Kind::FilesDone);
    status.written_files = written;
    status.file_count = files;
    status.refused_files = refused;
    status.rest_cancelled = cancelled;
    return status;
}

QString reason_text(const RunStatus &status)
{
    // The first reason present wins: a problem, then a check's message, then the plain text. Only
    // the first two can follow a language switch, as the plain text is returned as it was given.
    if (status.problem)
        return translated_text(*status.problem);
    if (!status.check.isEmpty())
        return QCoreApplication::translate("MainWindow", status.check.constData());
    return status.reason;
}

namespace {

QString fitted_text(const RunStatus &status)
{
    // Collects one phrase for each thing that changed, in a fixed order, and joins them with
    // semicolons into a single sentence.
    QStringList changes;
    if (status.filled)
        changes << QCoreApplication::translate("RunStatus", "empty fields filled with its defaults");
    if (status.replaced)
        changes << QCoreApplication::translate("RunStatus", "the last picture's defaults replaced with its own");
    if (status.kept)
        changes << QCoreApplication::translate("RunStatus", "the values typed kept");
    if (!status.centre.isEmpty())
        changes << QCoreApplication::translate("RunStatus", "centre moved to its middle (%1)").arg(status.centre);
    if (!status.detail.isEmpty())
        changes << QCoreApplication::translate("RunStatus", "detail area set to %1").arg(status.detail);
    if (status.video)
        return QCoreApplication::translate("RunStatus", "Video %1: %2.").arg(status.picture, changes.join("; "));
    return QCoreApplication::translate("RunStatus", "Picture %1: %2.").arg(status.picture, changes.join("; "));
}

QString video_progress_text(const RunStatus &status)
{
    // The numbers are written in the style ShownNumbers gives for the translation, so digits and
    // words come from the same language.
    const ShownNumbers numbers = ShownNumbers::of_translation();
    const QString frames =
        status.frames_total > 0
            ? QCoreApplication::translate("RunStatus", "Converting … frame %1 of %2")
                  .arg(numbers.count(status.frames_done), numbers.count(status.frames_total))
            : QCoreApplication::translate("RunStatus", "Converting … frame %1").arg(numbers.count(status.frames_done));
    // A negative value means the time is not known yet, so the frame count stands alone.
    if (status.seconds_left < 0)
        return frames;
    // Minutes are not split into hours, and seconds are padded to two digits: 125 gives "2:05" and
    // 3725 gives "62:05".
    const long long minutes = status.seconds_left / 60;
    const QString left = QStringLiteral("%1:%2").arg(minutes).arg(status.seconds_left % 60, 2, 10, QLatin1Char('0'));
    return QCoreApplication::translate("RunStatus", "%1, %2 left").arg(frames, left);
}

// A warning of the core in the language of the installed translator: its
// wording is found again in the English text, the value in it kept.
QString translated_warning(const QString &english)
{
    // Tries the known wordings in turn; the first that fits the whole warning is used. A new core
    // warning needs its wording added here to be shown translated.
    for (const char *wording : {vemora::animation_first_frame_wording(), vemora::animated_png_default_image_wording(),
                                vemora::metadata_unreadable_wording(), vemora::grey_profile_converted_wording(),
                                vemora::cmyk_profile_converted_wording()}) {
        // Escaping keeps dots and brackets in the wording literal. It also turns the placeholder
        // %1 into \%1, which is why the next step looks for the backslash form when it puts a
        // capturing group there.
        QString pattern = QRegularExpression::escape(QString::fromUtf8(wording));
        pattern.replace(QLatin1String("\\%1"), QLatin1String("(.+)"));
        // Anchored at both ends, so a wording that is merely part of a longer warning does not
        // match and drop the rest.
        const QRegularExpressionMatch match
            = QRegularExpression(QLatin1Char('^') + pattern + QLatin1Char('$')).match(english);
        if (!match.hasMatch())
            continue;
        const QString said = QCoreApplication::translate("PictureInput", wording);
        // A wording without %1 has no group, so lastCapturedIndex() is 0 and the translation is
        // returned without an argument.
        return match.lastCapturedIndex() >= 1 ? said.arg(match.captured(1)) : said;
    }
    // A warning that fits no wording is shown in English rather than lost.
    return english;
}

QString written_text(const RunStatus &status)
{
    const QString files = status.files.join(", ");
    // The values go in through one arg() call, which replaces all places at once; with chained
    // calls, a "%2" inside a folder or file name would be taken for a placeholder.
    QString text = status.fixed_copy.isEmpty()
                       ? QCoreApplication::translate("RunStatus", "Written to %1: %2").arg(status.folder, files)
                       : QCoreApplication::translate("RunStatus", "Written to %1: %2 and the copy %3")
                             .arg(status.folder, files, status.fixed_copy);
    // The warnings a picture that converted had, after what was written.
    for (const QString &warning : status.warnings)
        text += QLatin1Char(' ') + translated_warning(warning);
    return text;
}

QString why_text(const RunStatus &status)
{
    QString why;
    // The pieces are joined with nothing between them, so each must bring its own spaces and
    // punctuation, in the translations too.
    for (const QByteArray &word : status.why_words)
        why += QCoreApplication::translate("CentreReason", word.constData());
    return why;
}

} // namespace

namespace {

QString files_done_text(const RunStatus &status)
{
    const ShownNumbers counts = ShownNumbers::of_translation();
    // Two whole sentences rather than one with an added ending, so a translator can order each
    // freely.
    return (status.rest_cancelled ? QCoreApplication::translate(
                "RunStatus", "%1 of %2 files written, %3 refused; the rest was cancelled.")
                                  : QCoreApplication::translate("RunStatus", "%1 of %2 files written, %3 refused."))
        .arg(counts.count(status.written_files), counts.count(status.file_count), counts.count(status.refused_files));
}

QString kind_text(const RunStatus &status)
{
    switch (status.kind) {
    case RunStatus::Kind::Idle:
        return {};
    case RunStatus::Kind::Running:
        // A frame count above 0 is what marks a video under way; a still picture, or a video
        // before its first frame, gets the plain wording.
        if (status.frames_done > 0)
            return video_progress_text(status);
        return QCoreApplication::translate("RunStatus", "Converting …");
    case RunStatus::Kind::Written:
        return written_text(status);
    case RunStatus::Kind::Cancelled:
        return QCoreApplication::translate("RunStatus", "Conversion cancelled; nothing was written.");
    case RunStatus::Kind::Refused:
        return QCoreApplication::translate("RunStatus", "Not converted: %1").arg(reason_text(status));
    case RunStatus::Kind::Finding:
        return QCoreApplication::translate("RunStatus", "Finding the centre …");
    case RunStatus::Kind::PictureFitted:
        return fitted_text(status);
    case RunStatus::Kind::FolderNotOpened:
        return QCoreApplication::translate("RunStatus", "The folder %1 could not be opened: no file manager took it.")
            .arg(status.folder);
    case RunStatus::Kind::FilesDone:
        return files_done_text(status);
    case RunStatus::Kind::CentreFound:
        return QCoreApplication::translate("RunStatus", "Centre %1 (%2)").arg(status.centre, why_text(status));
    }
    // Reached only by a value outside the enumeration. With no default case above, a compiler can
    // warn when a new kind is left out of the switch.
    return {};
}

} // namespace

QString status_text(const RunStatus &status)
{
    QString text = kind_text(status);
    // Added before the file number is put in front, so the note ends up inside the text of that
    // file.
    if (status.settings_changed)
        text += QLatin1Char(' ') + QCoreApplication::translate("RunStatus", "The settings have changed since.");
    // A status from files_done_status() has a file count but keeps file_number at 0, so the
    // summary of a whole run gets no "File 1 of 5:" before it.
    if (status.file_count > 1 && status.file_number > 0) {
        const ShownNumbers counts = ShownNumbers::of_translation();
        return QCoreApplication::translate("RunStatus", "File %1 of %2: %3")
            .arg(counts.count(status.file_number), counts.count(status.file_count), text);
    }
    return text;
}

} // namespace vemora::gui
