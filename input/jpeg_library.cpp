// SPDX-License-Identifier: GPL-3.0-or-later
#include "jpeg_library.h"

#include <cstdint>
#include <cstring>

namespace vemora {

namespace {

// libjpeg reports errors by a long jump; nothing between the jump and its
// target below owns anything that needs destroying.
[[noreturn]] void jump_on_error(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager *>(info->err)->jump, 1);
}

// Keeps what the library would print: its first warning, as it prints it.
void keep_message(j_common_ptr info, int level)
{
    jpeg_error_mgr *err = info->err;
    if (level >= 0)
        return; // tracing, which is off
    if (err->msg_code == JWRN_JPEG_EOF)
        reinterpret_cast<ErrorManager *>(err)->cutOff = true;
    if (err->num_warnings++ != 0 || !reinterpret_cast<ErrorManager *>(err)->warnings)
        return;
    char text[JMSG_LENGTH_MAX];
    err->format_message(info, text);
    try {
        reinterpret_cast<ErrorManager *>(err)->warnings->append(text).append("\n");
    } catch (...) { // a warning lost for want of memory is no reason to stop
    }
}

std::uint32_t read_number(const JOCTET *at, bool bigEndian, int bytes)
{
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= std::uint32_t{at[bigEndian ? i : bytes - 1 - i]} << (8 * (bytes - 1 - i));
    return value;
}

constexpr std::uint16_t kOrientationTag = 0x0112;
// Where the whole-picture decoder looks for the TIFF header in an APP1
// block: after six bytes, whatever they say. At the very start too, where
// another reader might look: a picture declined is only decoded slower.
constexpr std::size_t kTiffOffsets[] = {6, 0};

// Whether the bytes could pass for a TIFF header's mark (42) read either
// way round; a reader that takes them so goes on to its orientation tag.
bool could_be_tiff(const JOCTET *tiff, std::size_t size)
{
    return size >= 4 && ((tiff[2] == 0 && tiff[3] == 42) || (tiff[2] == 42 && tiff[3] == 0));
}

// Whether a TIFF header leaves the picture as it is stored: its first
// directory whole, and every orientation tag in it 1 or none there.
bool tiff_keeps_orientation(const JOCTET *tiff, std::size_t size)
{
    if (size < 8 || (std::memcmp(tiff, "II*\0", 4) != 0 && std::memcmp(tiff, "MM\0*", 4) != 0))
        return false;
    const bool big = tiff[0] == 'M';
    const std::size_t ifd = read_number(tiff + 4, big, 4);
    if (ifd > size - 2)
        return false;
    const std::size_t entries = read_number(tiff + ifd, big, 2);
    if (entries * 12 > size - ifd - 2)
        return false;
    for (std::size_t i = 0; i < entries; ++i) {
        const JOCTET *entry = tiff + ifd + 2 + 12 * i;
        if (read_number(entry, big, 2) == kOrientationTag && read_number(entry + 8, big, 2) != 1)
            return false;
    }
    return true;
}

// Whether an APP1 block leaves the picture as it is stored, read the way
// the whole-picture decoder reads it: the first APP1 block, whatever its
// label, holds a TIFF header after six bytes. An APP1 block that could be
// read as turning the picture, or that cannot be read, counts as turning
// it: the picture is then decoded whole, which settles it.
bool keeps_orientation(const jpeg_marker_struct &marker, bool first)
{
    const JOCTET *data = marker.data;
    const std::size_t size = marker.data_length;
    // Too short for the whole-picture decoder to tell what it would make of it.
    if (first && size > kTiffOffsets[0] && size - kTiffOffsets[0] < 8)
        return false;
    for (std::size_t offset : kTiffOffsets) {
        if (size > offset && could_be_tiff(data + offset, size - offset)
            && !tiff_keeps_orientation(data + offset, size - offset))
            return false;
    }
    return true;
}

} // namespace

void use_error_manager(jpeg_decompress_struct &info, ErrorManager &errors)
{
    info.err = jpeg_std_error(&errors.library);
    errors.library.error_exit = jump_on_error;
    errors.library.emit_message = keep_message;
}

bool plain_upright_picture(const jpeg_decompress_struct &info)
{
    const bool grey = info.num_components == 1 && info.jpeg_color_space == JCS_GRAYSCALE;
    const bool colour = info.num_components == 3 && info.jpeg_color_space == JCS_YCbCr;
    if (!grey && !colour)
        return false;
    bool first = true;
    for (const jpeg_marker_struct *marker = info.marker_list; marker; marker = marker->next) {
        if (marker->marker != JPEG_APP0 + 1)
            continue;
        if (!keeps_orientation(*marker, first))
            return false;
        first = false;
    }
    return true;
}

} // namespace vemora
