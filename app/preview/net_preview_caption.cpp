// SPDX-License-Identifier: GPL-3.0-or-later
#include "net_preview_caption.h"

#include "net/net_generator.h"
#include "util/number_text.h"

#include <QCoreApplication>
#include <QStringList>

namespace vemora::preview {

namespace {

// The core writes numbers the English way; German swaps the separators.
QString count_text(std::int64_t value, bool german)
{
    // Works on its own copy of the text: 12345 arrives as "12,345" and leaves as "12.345" for
    // German.
    QString text = QString::fromStdString(with_thousands(value));
    return german ? text.replace(QLatin1Char(','), QLatin1Char('.')) : text;
}

// Swaps only the decimal point, so 2.5 reads "2,5" in German.
QString decimal_text(double value, bool german)
{
    QString text = QString::fromStdString(number_text(value));
    return german ? text.replace(QLatin1Char('.'), QLatin1Char(',')) : text;
}

// one and many are already translated.
QString counted(std::int64_t count, bool german, const QString &one, const QString &many)
{
    // Exactly 1 takes the singular; 0 takes the plural, as in "0 rows".
    return count_text(count, german) + QLatin1Char(' ') + (count == 1 ? one : many);
}

// With 12 rings and 3456 blocks the English text is "12 rows, 3,456 blocks".
QString size_text(const NetPlan &plan, bool german)
{
    return counted(plan.rings, german, QCoreApplication::translate("NetPreview", "row"),
                   QCoreApplication::translate("NetPreview", "rows"))
           + ", "
           + counted(plan.blocks, german, QCoreApplication::translate("NetPreview", "block"),
                     QCoreApplication::translate("NetPreview", "blocks"));
}

// The width a net keeps for its first row when none is typed.
int default_first_row() { return Net(ImageSize{1, 1}).first_layer_pixel_size; }

// The number is read from a throwaway 1 by 1 net, so the caption follows a change of the default
// in Net.
QString default_first_row_note()
{
    return QCoreApplication::translate("NetPreview", "first row %1 (default)").arg(default_first_row());
}

QString increment_note(double typed, double used, bool german)
{
    // The cast drops any fraction, so the used value must already be whole for the caption to be
    // exact.
    const std::int64_t pixels = static_cast<std::int64_t>(used);
    const QString inPixels = counted(pixels, german, QCoreApplication::translate("NetPreview", "pixel"),
                                     QCoreApplication::translate("NetPreview", "pixels"));
    // Both values go into one arg() call, which fills %1 and %2 in a single pass. With 2.4 typed
    // and 2 used it reads "increment 2.4 → 2 pixels".
    return QCoreApplication::translate("NetPreview", "increment %1 → %2").arg(decimal_text(typed, german), inPixels);
}

} // namespace

// The size always comes first; each note is added only when its condition holds, and the join puts
// dots only between parts that exist.
QString net_caption(const NetPlan &plan, const NetParameters &params, bool showColours, bool german)
{
    QStringList parts{size_text(plan, german)};
    if (!params.first_row)
        parts << default_first_row_note();
    const double used = effective_increment(params.growth_type, params.increment);
    // The exact comparison is intended: the note appears as soon as the used step differs at all
    // from the typed one, and only for linear growth.
    if (params.growth_type == GrowthType::Linear && used != params.increment)
        parts << increment_note(params.increment, used, german);
    if (showColours)
        parts << QCoreApplication::translate("NetPreview", "mosaic colours approximate");
    return parts.join(QString::fromUtf8(" · "));
}

QString no_picture_caption(const QString &reason)
{
    // The reason is shown as it comes, so the caller must pass it already translated.
    if (!reason.isEmpty())
        return reason;
    return QCoreApplication::translate("NetPreview", "Choose a picture to see its net here.");
}

} // namespace vemora::preview
