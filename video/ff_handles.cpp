// SPDX-License-Identifier: GPL-3.0-or-later
#include "ff_handles.h"

#include <cmath>
#include <cstdio>
#include <new>

namespace vemora::ff {

// Allocates FFmpeg frames and packets into owning handles that throw std::bad_alloc rather than
// come back null, and turns error codes and times into text for people.
Frame make_frame()
{
    Frame frame(av_frame_alloc());
    if (!frame)
        throw std::bad_alloc();
    return frame;
}

Packet make_packet()
{
    Packet packet(av_packet_alloc());
    if (!packet)
        throw std::bad_alloc();
    return packet;
}

std::string error_text(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

std::string time_text(double seconds)
{
    // Cutting to whole tenths before minutes are split off keeps printf from rounding up to 60:
    // 59.96 gives 599 tenths, so 0:59.9 and not 0:60.0.
    const double tenths = std::floor(std::max(seconds, 0.0) * 10.0);
    const long minutes = static_cast<long>(tenths / 600.0);
    const double rest = (tenths - static_cast<double>(minutes) * 600.0) / 10.0;
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%04.1f", minutes, rest);
    return text;
}

} // namespace vemora::ff
