// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_jpeg_check.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace vemora {

namespace {

constexpr unsigned char kMarkerStart = 0xFF;
constexpr unsigned char kStartOfImage = 0xD8;
constexpr unsigned char kEndOfImage = 0xD9;
constexpr unsigned char kStartOfScan = 0xDA;

constexpr std::size_t kChunk = 64 * 1024;

// Room for tables and other segments between the scans of a progressive JPEG.
constexpr std::int64_t kSegmentsBetweenScans = 64 * 1024 * 1024;
// Far above what any coding of a sample takes: a Huffman code and its value
// bits run to 27 bits a coefficient, twice that with every byte stuffed.
constexpr std::int64_t kMostBytesPerSample = 16;

bool read_exact(std::FILE *file, unsigned char *out, std::size_t count)
{
    return std::fread(out, 1, count, file) == count;
}

// Frame headers (SOF0 to SOF15) share codes with the Huffman and
// arithmetic-coding tables and a reserved code.
bool is_frame_header(unsigned char marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::int64_t big_endian16(const unsigned char *p) { return (std::int64_t{p[0]} << 8) | p[1]; }

// Reads the marker code after a segment, past any fill bytes.
JpegEnding read_marker(std::FILE *file, unsigned char &marker)
{
    unsigned char byte = 0;
    if (!read_exact(file, &byte, 1))
        return JpegEnding::CutOff;
    if (byte != kMarkerStart)
        return JpegEnding::Malformed;
    do {
        if (!read_exact(file, &marker, 1))
            return JpegEnding::CutOff;
    } while (marker == kMarkerStart);
    return JpegEnding::Whole;
}

// Reads a segment's length, and the picture's size from a frame header;
// leaves file after the segment.
JpegEnding read_segment(std::FILE *file, unsigned char marker, JpegHeader &header)
{
    unsigned char field[2];
    if (!read_exact(file, field, 2))
        return JpegEnding::CutOff;
    std::int64_t rest = big_endian16(field) - 2;
    if (rest < 0)
        return JpegEnding::Malformed;
    if (is_frame_header(marker) && header.components == 0) {
        unsigned char frame[6]; // precision, height, width, component count
        if (rest < 6)
            return JpegEnding::Malformed;
        if (!read_exact(file, frame, 6))
            return JpegEnding::CutOff;
        header.height = big_endian16(frame + 1);
        header.width = big_endian16(frame + 3);
        header.components = frame[5];
        rest -= 6;
    }
    // Seeking past the end succeeds; the next read then finds the end.
    return ::fseeko(file, static_cast<off_t>(rest), SEEK_CUR) == 0 ? JpegEnding::Whole : JpegEnding::CutOff;
}

// A hole in a sparse file reads as zeros, which hold no marker: jump over it.
void skip_hole(std::FILE *file)
{
    const int fd = ::fileno(file);
    if (fd < 0)
        return; // bytes in memory have no holes
    const off_t here = ::ftello(file);
    const off_t data = ::lseek(fd, here, SEEK_DATA);
    if (data > here)
        ::fseeko(file, data, SEEK_SET);
    else if (data < 0 && errno == ENXIO) // nothing but a hole to the end
        ::fseeko(file, 0, SEEK_END);
    else
        ::fseeko(file, here, SEEK_SET);
}

} // namespace

JpegHeader read_jpeg_header(std::FILE *file)
{
    JpegHeader header;
    unsigned char start[2] = {0, 0};
    if (!read_exact(file, start, 2) || start[0] != kMarkerStart || start[1] != kStartOfImage) {
        header.ending = JpegEnding::Malformed;
        return header;
    }
    for (;;) {
        unsigned char marker = 0;
        header.ending = read_marker(file, marker);
        if (header.ending != JpegEnding::Whole)
            return header;
        if (marker == kEndOfImage || marker == kStartOfImage || marker == 0) {
            header.ending = JpegEnding::Malformed; // no picture before its end, or not a marker at all
            return header;
        }
        header.ending = read_segment(file, marker, header);
        if (header.ending != JpegEnding::Whole || marker == kStartOfScan)
            return header;
    }
}

JpegEnding find_jpeg_end(std::FILE *file, const JpegHeader &header)
{
    const off_t scanStart = ::ftello(file);
    const std::int64_t mostScanBytes =
        kSegmentsBetweenScans
        + kMostBytesPerSample * header.components * (header.width + 32) * (header.height + 32); // whole MCUs
    std::vector<unsigned char> chunk(kChunk);
    unsigned char previous = 0;
    for (;;) {
        const std::int64_t scanned = ::ftello(file) - scanStart;
        if (scanned < 0 || scanned >= mostScanBytes)
            return JpegEnding::Malformed;
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::int64_t>(kChunk, mostScanBytes - scanned));
        const std::size_t got = std::fread(chunk.data(), 1, wanted, file);
        if (got == 0)
            return JpegEnding::CutOff;
        if (previous == kMarkerStart && chunk[0] == kEndOfImage)
            return JpegEnding::Whole;
        const unsigned char *end = chunk.data() + got;
        const void *found = std::memchr(chunk.data(), kMarkerStart, got);
        for (auto *p = static_cast<const unsigned char *>(found); p != nullptr && p + 1 < end;) {
            if (p[1] == kEndOfImage)
                return JpegEnding::Whole;
            p = static_cast<const unsigned char *>(std::memchr(p + 1, kMarkerStart, static_cast<std::size_t>(end - p - 1)));
        }
        previous = end[-1];
        if (found == nullptr)
            skip_hole(file);
    }
}

} // namespace vemora
