// SPDX-License-Identifier: GPL-3.0-or-later
#include "net_preview_caption.h"

#include "net/net_generator.h"
#include "util/shown_numbers.h"

#include <QCoreApplication>
#include <QStringList>

namespace vemora::preview {

namespace {

// Builds the line of text shown with a net preview. net_caption starts with the row and block
// counts, adds a note for each condition that holds, and joins the parts; the german flag reaches
// the counts through one shared number formatter. Without a picture, no_picture_caption supplies
// the text instead.
ShownNumbers numbers_in(bool german)
{
    return ShownNumbers(german ? QLocale(QLocale::German, QLocale::Germany)
                               : QLocale(QLocale::English, QLocale::UnitedStates));
}

QString size_text(const NetPlan &plan, const ShownNumbers &numbers)
{
    // The macro only marks the literal for Qt's translation tools, so the text must stay a literal
    // here.
    return numbers.counted("NetPreview", QT_TRANSLATE_N_NOOP("NetPreview", "%1 row(s)"), plan.rings) + ", "
           + numbers.counted("NetPreview", QT_TRANSLATE_N_NOOP("NetPreview", "%1 block(s)"), plan.blocks);
}

// The width a net keeps for its first row when none is typed.
int default_first_row() { return Net(ImageSize{1, 1}).first_layer_pixel_size; }

QString default_first_row_note()
{
    // Plain arg() inserts no group separators, so german has no effect on this number.
    return QCoreApplication::translate("NetPreview", "first row %1 (default)").arg(default_first_row());
}

QString increment_note(double typed, double used, const ShownNumbers &numbers)
{
    // The cast drops any fraction: 3.0 is counted as 3.
    const QString inPixels = numbers.counted("NetPreview", QT_TRANSLATE_N_NOOP("NetPreview", "%1 pixel(s)"),
                                             static_cast<std::int64_t>(used));
    return QCoreApplication::translate("NetPreview", "increment %1 → %2").arg(ShownNumbers::real(typed), inPixels);
}

} // namespace

QString net_caption(const NetPlan &plan, const NetParameters &params, bool showColours, bool german)
{
    const ShownNumbers numbers = numbers_in(german);
    QStringList parts{size_text(plan, numbers)};
    if (!params.first_row)
        parts << default_first_row_note();
    const double used = effective_increment(params.growth_type, params.increment);
    // Other growth types get no note, even if the two values differ.
    if (params.growth_type == GrowthType::Linear && used != params.increment)
        parts << increment_note(params.increment, used, numbers);
    if (showColours)
        parts << QCoreApplication::translate("NetPreview", "mosaic colours approximate");
    return parts.join(QString::fromUtf8(" · "));
}

QString no_picture_caption(const QString &reason)
{
    // A null reason counts as empty too, so it also gives the invitation.
    if (!reason.isEmpty())
        return reason;
    return QCoreApplication::translate("NetPreview", "Choose a picture to see its net here.");
}

} // namespace vemora::preview
