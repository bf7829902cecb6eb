// SPDX-License-Identifier: GPL-3.0-or-later
#include "png_chunks.h"

#include <unistd.h>

#include <cstring>

namespace vemora {

namespace {

// Deflate packs at most 1032 bytes into one (a run of 258 in two bits); a
// little over that leaves room for the zlib framing.
constexpr std::uint64_t kMostDeflateShrinks = 1040;
constexpr std::uint32_t kLongestChunk = 0x7FFFFFFF;

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint32_t big_endian(const unsigned char *bytes)
{
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

int channels_of(int colourType)
{
    switch (colourType) {
    case 0: return 1; // grey
    case 2: return 3; // RGB
    case 3: return 1; // palette
    case 4: return 2; // grey and alpha
    case 6: return 4; // RGBA
    default: return 0;
    }
}

bool is(const unsigned char *type, const char *name) { return std::memcmp(type, name, 4) == 0; }

// Chunk types are four ASCII letters; anything else (the zeros of a sparse
// file, say) ends the walk at once rather than twelve bytes at a time.
bool is_chunk_type(const unsigned char *type)
{
    for (int i = 0; i < 4; ++i) {
        const unsigned char c = type[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    }
    return true;
}

void read_header(const unsigned char *header, PngChunks &found)
{
    found.png = true;
    found.width = big_endian(header);
    found.height = big_endian(header + 4);
    found.bit_depth = header[8];
    found.colour_type = header[9];
}

} // namespace

bool PngChunks::data_can_hold_rows() const
{
    // The rows without their filter bytes: the least any interlacing needs.
    // Divided rather than multiplied out: the claim may be far past 64 bits.
    const std::uint64_t bits = std::uint64_t{width} * static_cast<std::uint64_t>(channels_of(colour_type) * bit_depth);
    const std::uint64_t rowBytes = bits / 8;
    return rowBytes == 0 || pixel_data_bytes * kMostDeflateShrinks / rowBytes >= height;
}

PngChunks walk_png_chunks(const ReadAt &read_at)
{
    PngChunks found;
    unsigned char head[8];
    if (!read_at(0, head, 8) || std::memcmp(head, kSignature, 8) != 0)
        return found;
    for (std::uint64_t at = 8;; ) {
        if (!read_at(at, head, 8))
            return found;
        const std::uint32_t length = big_endian(head);
        const unsigned char *type = head + 4;
        if (length > kLongestChunk || !is_chunk_type(type))
            return found;
        if (at == 8) {
            unsigned char header[13];
            if (!is(type, "IHDR") || length != 13 || !read_at(at + 8, header, 13))
                return found;
            read_header(header, found);
        }
        if (is(type, "IEND")) {
            found.reached_end = true;
            return found;
        }
        if (is(type, "IDAT"))
            found.pixel_data_bytes += length;
        if (is(type, "eXIf"))
            found.has_exif = true;
        at += std::uint64_t{12} + length; // with the type and the checksum
    }
}

PngChunks walk_png_chunks(std::FILE *file)
{
    const PngChunks found = walk_png_chunks([file](std::uint64_t offset, unsigned char *bytes, std::size_t size) {
        return std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0 && std::fread(bytes, 1, size, file) == size;
    });
    std::rewind(file);
    return found;
}

PngChunks walk_png_chunks_at(int fd)
{
    return walk_png_chunks([fd](std::uint64_t offset, unsigned char *bytes, std::size_t size) {
        return ::pread(fd, bytes, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
    });
}

} // namespace vemora
