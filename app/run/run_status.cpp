// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/run_status.h"

#include "conversion/conversion.h"

#include <QFileInfo>

namespace vemora::gui {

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
        status.folder = written.absolutePath();
        status.files << written.fileName();
    }
    status.fixed_copy = fixedCopy;
    return status;
}

RunStatus refused_status(const QString &reason)
{
    RunStatus status = plain_status(RunStatus::Kind::Refused);
    status.reason = reason;
    return status;
}

RunStatus centre_status(int x, int y, const QString &why, const QString &why_german)
{
    RunStatus status = plain_status(RunStatus::Kind::CentreFound);
    status.centre = QString("%1,%2").arg(x).arg(y);
    status.why = why;
    status.why_german = why_german;
    return status;
}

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

namespace {

QString fitted_text(const RunStatus &status, bool german)
{
    QStringList parts{QString(german ? "Bild %1:" : "Picture %1:").arg(status.picture)};
    if (status.filled)
        parts << (german ? QString::fromUtf8("leere Felder mit den Standardwerten gefüllt;")
                         : QString("empty fields filled with its defaults;"));
    if (!status.centre.isEmpty())
        parts << QString(german ? "Mittelpunkt in die Mitte (%1) gesetzt;" : "centre moved to its middle (%1);")
                     .arg(status.centre);
    if (!status.detail.isEmpty())
        parts << QString(german ? QString::fromUtf8("Größe des Zentrums auf %1 gesetzt;") : QString("detail area set to %1;"))
                     .arg(status.detail);
    QString text = parts.join(' ');
    text.chop(1);
    return text + '.';
}

QString written_text(const RunStatus &status, bool german)
{
    const QString files = status.files.join(", ");
    if (status.fixed_copy.isEmpty())
        return QString(german ? "Gespeichert in %1: %2" : "Written to %1: %2").arg(status.folder, files);
    return QString(german ? "Gespeichert in %1: %2 und die Kopie %3" : "Written to %1: %2 and the copy %3")
        .arg(status.folder, files, status.fixed_copy);
}

} // namespace

QString status_text(const RunStatus &status, bool german)
{
    switch (status.kind) {
    case RunStatus::Kind::Idle:
        return {};
    case RunStatus::Kind::Running:
        return german ? QString::fromUtf8("Wird umgewandelt …") : QString::fromUtf8("Converting …");
    case RunStatus::Kind::Written:
        return written_text(status, german);
    case RunStatus::Kind::Cancelled:
        return german ? "Umwandlung abgebrochen; nichts wurde gespeichert."
                      : "Conversion cancelled; nothing was written.";
    case RunStatus::Kind::Refused:
        return QString(german ? "Nicht umgewandelt: %1" : "Not converted: %1").arg(status.reason);
    case RunStatus::Kind::Finding:
        return german ? QString::fromUtf8("Mittelpunkt wird gesucht …") : QString::fromUtf8("Finding the centre …");
    case RunStatus::Kind::PictureFitted:
        return fitted_text(status, german);
    case RunStatus::Kind::FolderNotOpened:
        return QString(german ? QString::fromUtf8("Der Ordner %1 konnte nicht geöffnet werden: keine Dateiverwaltung hat ihn angenommen.")
                              : QString("The folder %1 could not be opened: no file manager took it."))
            .arg(status.folder);
    case RunStatus::Kind::CentreFound:
        return german ? QString::fromUtf8("Mittelpunkt %1 (%2)").arg(status.centre, status.why_german)
                      : QString("Centre %1 (%2)").arg(status.centre, status.why);
    }
    return {};
}

} // namespace vemora::gui
