// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_fit.h"

#include "net/net_parameters.h"
#include "util/number_text.h"

#include <algorithm>
#include <optional>

namespace vemora::gui {

namespace {

QString number(double value)
{
    return QString::fromStdString(number_text(value));
}

std::optional<int> whole_number(const QString &text)
{
    return parse_all_digits(text.trimmed().toStdString());
}

bool fits_around(ImageSize picture, Point centre, int detail)
{
    const CentreRange allowed = allowed_centres(picture, detail);
    return centre.x >= allowed.x_min && centre.x <= allowed.x_max && centre.y >= allowed.y_min
           && centre.y <= allowed.y_max;
}

// The largest side whose half still reaches no further than the nearest edge.
int largest_detail_around(ImageSize picture, Point centre)
{
    // In a 100 by 80 picture with the centre at (30, 50), the distances are 30, 70, 50 and 30, so
    // the side is 61. A centre on the left or top edge leaves 1.
    const int nearest = std::min({centre.x, picture.width - centre.x, centre.y, picture.height - centre.y});
    return 2 * std::max(0, nearest) + 1;
}

} // namespace

PictureFit fit_to_picture(const ParameterFields &typed, ImageSize picture, GrowthType growth)
{
    PictureFit fit{typed, false, false, false};
    ParameterFields &f = fit.fields;
    const Point middle = middle_of(picture);
    // A field holding only spaces counts as empty. Filling comes before parsing, so a blank centre
    // gets checked like a typed one.
    const auto fill = [&fit](QString &field, const QString &value) {
        if (!field.trimmed().isEmpty())
            return;
        field = value;
        fit.filled = true;
    };
    fill(f.x, QString::number(middle.x));
    fill(f.y, QString::number(middle.y));
    fill(f.detail, QString::number(default_detail_size(picture)));
    fill(f.increment, number(default_increment(growth)));
    fill(f.firstRow, QString::number(kDefaultFirstRow));

    const std::optional<int> x = whole_number(f.x);
    const std::optional<int> y = whole_number(f.y);
    // Without a numeric centre nothing can be measured; the defaults filled in so far are still
    // returned.
    if (!x || !y)
        return fit;
    Point centre{*x, *y};
    // Pixels count from 0, so x = 100 is already outside a width of 100. One bad coordinate resets
    // both.
    if (centre.x >= picture.width || centre.y >= picture.height) {
        centre = middle;
        f.x = QString::number(centre.x);
        f.y = QString::number(centre.y);
        fit.centreMoved = true;
    }
    // Checked after any move, because the room for the detail area depends on the final centre.
    const std::optional<int> detail = whole_number(f.detail);
    if (detail && !fits_around(picture, centre, *detail)) {
        // With a default of 201 and room for 61, 61 is chosen. The flag stays false if that equals
        // the typed number.
        const int chosen = std::min(default_detail_size(picture), largest_detail_around(picture, centre));
        fit.detailChanged = chosen != *detail;
        f.detail = QString::number(chosen);
    }
    return fit;
}

QString increment_for_growth(const QString &increment, GrowthType growth)
{
    const GrowthType other = growth == GrowthType::Linear ? GrowthType::Exponential : GrowthType::Linear;
    const std::string typed = increment.trimmed().toStdString();
    // Compared as numbers, so another spelling of the same default also switches. Text that is no
    // decimal number is never parsed.
    if (is_decimal_number(typed) && parse_decimal_number(typed) == default_increment(other))
        return number(default_increment(growth));
    return increment;
}

} // namespace vemora::gui
