#include "app/form_numbers.h"

#include <charconv>
#include <string>

namespace vemora::gui {

double parse_decimal(const QString &text)
{
    std::string digits = text.toStdString();
    const bool negative = !digits.empty() && digits.front() == '-';
    // from_chars takes no plus sign, and neither sign when the point comes first.
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
        digits.erase(0, 1);
    double value = 0.0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return negative ? -value : value;
}

} // namespace vemora::gui
