// SPDX-License-Identifier: GPL-3.0-or-later
#include "net_preview_caption.h"

#include "net/net_generator.h"
#include "util/number_text.h"

#include <QStringList>

namespace vemora::preview {

namespace {

// The core writes numbers the English way; German swaps the separators.
QString count_text(std::int64_t value, bool german)
{
    QString text = QString::fromStdString(with_thousands(value));
    return german ? text.replace(QLatin1Char(','), QLatin1Char('.')) : text;
}

QString decimal_text(double value, bool german)
{
    QString text = QString::fromStdString(number_text(value));
    return german ? text.replace(QLatin1Char('.'), QLatin1Char(',')) : text;
}

QString counted(std::int64_t count, bool german, const char *one, const char *many)
{
    return count_text(count, german) + QLatin1Char(' ') + QString::fromUtf8(count == 1 ? one : many);
}

QString size_text(const NetPlan &plan, bool german)
{
    if (german)
        return counted(plan.rings, true, "Reihe", "Reihen") + ", " + counted(plan.blocks, true, "Block", "Blöcke");
    return counted(plan.rings, false, "row", "rows") + ", " + counted(plan.blocks, false, "block", "blocks");
}

// The width a net keeps for its first row when none is typed.
int default_first_row() { return Net(ImageSize{1, 1}).first_layer_pixel_size; }

QString default_first_row_note(bool german)
{
    const QString width = QString::number(default_first_row());
    return german ? "erste Reihe " + width + " (Standard)" : "first row " + width + " (default)";
}

QString increment_note(double typed, double used, bool german)
{
    const std::int64_t pixels = static_cast<std::int64_t>(used);
    return (german ? "Zuwachs " : "increment ") + decimal_text(typed, german) + QString::fromUtf8(" → ")
           + (german ? counted(pixels, true, "Pixel", "Pixel") : counted(pixels, false, "pixel", "pixels"));
}

} // namespace

QString net_caption(const NetPlan &plan, const NetParameters &params, bool showColours, bool german)
{
    QStringList parts{size_text(plan, german)};
    if (!params.first_row)
        parts << default_first_row_note(german);
    const double used = effective_increment(params.growth_type, params.increment);
    if (params.growth_type == GrowthType::Linear && used != params.increment)
        parts << increment_note(params.increment, used, german);
    if (showColours)
        parts << (german ? QString::fromUtf8("Mosaikfarben angenähert") : QString("mosaic colours approximate"));
    return parts.join(QString::fromUtf8(" · "));
}

QString no_picture_caption(const QString &reason, bool german)
{
    if (!reason.isEmpty())
        return reason;
    return german ? QString::fromUtf8("Wählen Sie ein Bild, um hier sein Netz zu sehen.")
                  : QString("Choose a picture to see its net here.");
}

} // namespace vemora::preview
