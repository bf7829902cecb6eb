// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstdio>

namespace vemora {

// JPEG decoders fill a missing tail with grey and only warn, and read any
// distance to the end marker, so a JPEG is checked from its file, with a
// small buffer, before it is decoded.
enum class JpegEnding {
    Whole,     // the end marker follows the first scan, no further than the frame can need
    CutOff,    // the file ends first
    Malformed, // the header segments do not chain, or the end marker lies further
};

struct JpegHeader {
    JpegEnding ending = JpegEnding::Whole; // of the header segments alone
    std::int64_t width = 0, height = 0, components = 0; // from the frame header; 0 when there is none

    std::int64_t pixels() const { return width * height; }
};

// Walks the header segments by their lengths, from the start marker to the
// first scan, which leaves file at the scan's data. An embedded thumbnail,
// with start and end markers of its own, is passed over whole.
JpegHeader read_jpeg_header(std::FILE *file);

// Then looks for the end marker from there.
JpegEnding find_jpeg_end(std::FILE *file, const JpegHeader &header);

} // namespace vemora
