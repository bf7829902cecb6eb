#pragma once

#include <QString>

namespace vemora::gui {

// The value of a text that is a decimal number (optional sign, digits, at
// most one point), read with the point as separator whatever the locale.
double parse_decimal(const QString &text);

} // namespace vemora::gui
