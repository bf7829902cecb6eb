// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/terminal_text.h"

#include <cmath>
#include <cstdio>

#include <cwchar>
#include <cwctype>

namespace vemora {

namespace {

// Turns raw bytes and frame counts into text for a terminal line. Both printable and
// fit_to_columns step through a string with next_character, which decodes by the process's current
// locale, and go on one byte at a time where decoding fails. The progress text is built separately
// from plain numbers.
constexpr std::size_t kNoCharacter = static_cast<std::size_t>(-1);

// The length of the character of the locale at the start of text, with
// the character itself, or kNoCharacter when the bytes form none.
std::size_t next_character(const char *text, std::size_t size, wchar_t &character)
{
    // A fresh state for each call, so a failed conversion cannot affect the next one.
    std::mbstate_t state{};
    const std::size_t length = std::mbrtowc(&character, text, size, &state);
    // mbrtowc returns -2 when text ends inside a character; a cut-off tail thus counts as
    // undecodable.
    if (length == kNoCharacter || length == static_cast<std::size_t>(-2))
        return kNoCharacter;
    return length == 0 ? 1 : length; // a NUL byte is one byte long
}

std::string escaped(unsigned char byte)
{
    static const char digits[] = "0123456789ABCDEF";
    return {'\\', 'x', digits[byte >> 4], digits[byte & 0xF]};
}

} // namespace

std::string printable(const std::string &bytes)
{
    std::string shown;
    shown.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        wchar_t character = 0;
        const std::size_t length = next_character(bytes.data() + at, bytes.size() - at, character);
        if (length == kNoCharacter || !std::iswprint(static_cast<wint_t>(character))) {
            // Only one byte is escaped before decoding resumes at the next, so valid text after a
            // stray byte survives.
            shown += escaped(static_cast<unsigned char>(bytes[at]));
            ++at;
            continue;
        }
        shown.append(bytes, at, length);
        at += length;
    }
    return shown;
}

std::string fit_to_columns(const std::string &text, int columns)
{
    if (columns <= 0)
        return text;
    int used = 0;
    for (std::size_t at = 0; at < text.size();) {
        wchar_t character = 0;
        std::size_t length = next_character(text.data() + at, text.size() - at, character);
        int width = length == kNoCharacter ? 1 : ::wcwidth(character);
        if (length == kNoCharacter)
            length = 1;
        if (width < 0)
            width = 1;
        // Zero-width characters still fit once the columns are full, so combining marks stay with
        // their base.
        if (used + width > columns)
            return text.substr(0, at);
        used += width;
        at += length;
    }
    return text;
}

namespace {

std::string clock_text(double seconds)
{
    // Rounding before the split carries into minutes: 59.6 gives 1:00, not 0:60.
    const long whole = std::lround(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

} // namespace

std::string frame_progress_text(long long done, long long total, double seconds_spent)
{
    const std::string frame = "frame " + std::to_string(done);
    if (total <= 0 || done > total || done <= 0)
        return frame + ", " + clock_text(seconds_spent) + " spent";
    // Assumes the remaining frames take the average time so far: 30 of 120 in 10 s leaves 10 * 90
    // / 30 = 30 s.
    const double left = seconds_spent * static_cast<double>(total - done) / static_cast<double>(done);
    return frame + " of " + std::to_string(total) + ", " + clock_text(left) + " left";
}

} // namespace vemora
