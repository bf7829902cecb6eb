// SPDX-License-Identifier: GPL-3.0-or-later
#include "row_decoder_formats.h"

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstring>

namespace vemora {

namespace {

struct ErrorManager {
    jpeg_error_mgr library; // first, so the library's pointer is ours
    std::jmp_buf jump;
    std::string *warnings = nullptr;
    // The file ended before the pixels did: the library fills the rest grey
    // and only warns, where the whole-picture path refuses the file.
    bool cutOff = false;
};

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
    if (err->num_warnings++ != 0)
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

class JpegRows final : public RowDecoder {
public:
    explicit JpegRows(FileHandle file)
        : file_(std::move(file))
    {
        errors_.warnings = &warnings_;
        info_.err = jpeg_std_error(&errors_.library);
        errors_.library.error_exit = jump_on_error;
        errors_.library.emit_message = keep_message;
    }

    ~JpegRows() override { jpeg_destroy_decompress(&info_); }

    bool read_header();

private:
    bool plain_picture() const;
    bool read_rows(cv::Mat &image, ArrivingRows &arriving) override;

    FileHandle file_;
    ErrorManager errors_;
    jpeg_decompress_struct info_ {};
};

bool JpegRows::read_header()
{
    if (setjmp(errors_.jump))
        return false;
    jpeg_create_decompress(&info_);
    jpeg_stdio_src(&info_, file_.get());
    jpeg_save_markers(&info_, JPEG_APP0 + 1, 0xFFFF);
    if (jpeg_read_header(&info_, TRUE) != JPEG_HEADER_OK || !plain_picture())
        return false;
    info_.out_color_space = JCS_EXT_BGR;
    // The decode itself starts on the decoding thread: a progressive JPEG
    // is read whole before its first row comes out.
    jpeg_calc_output_dimensions(&info_);
    if (info_.output_components != 3)
        return false;
    rows_ = static_cast<int>(info_.output_height);
    cols_ = static_cast<int>(info_.output_width);
    return rows_ > 0 && cols_ > 0;
}

// Grey or YCbCr, stored the way up it is shown.
bool JpegRows::plain_picture() const
{
    const bool grey = info_.num_components == 1 && info_.jpeg_color_space == JCS_GRAYSCALE;
    const bool colour = info_.num_components == 3 && info_.jpeg_color_space == JCS_YCbCr;
    if (!grey && !colour)
        return false;
    bool first = true;
    for (const jpeg_marker_struct *marker = info_.marker_list; marker; marker = marker->next) {
        if (marker->marker != JPEG_APP0 + 1)
            continue;
        if (!keeps_orientation(*marker, first))
            return false;
        first = false;
    }
    return true;
}

bool JpegRows::read_rows(cv::Mat &image, ArrivingRows &arriving)
{
    if (setjmp(errors_.jump))
        return false;
    jpeg_start_decompress(&info_);
    std::array<JSAMPROW, kRowsPerReport> rows {};
    while (info_.output_scanline < info_.output_height) {
        const int first = static_cast<int>(info_.output_scanline);
        const int count = std::min<int>(kRowsPerReport, rows_ - first);
        for (int i = 0; i < count; ++i)
            rows[static_cast<std::size_t>(i)] = image.ptr<JSAMPLE>(first + i);
        // The library may give fewer rows than asked for; report in steps.
        jpeg_read_scanlines(&info_, rows.data(), static_cast<JDIMENSION>(count));
        if (errors_.cutOff)
            return false;
        const int done = static_cast<int>(info_.output_scanline);
        if (done / kRowsPerReport == first / kRowsPerReport && done < rows_)
            continue;
        if (arriving.abandoned())
            return false;
        arriving.publish(done);
    }
    // What follows the pixels must read as well as it does for the whole-picture decode.
    jpeg_finish_decompress(&info_);
    return !errors_.cutOff;
}

} // namespace

std::unique_ptr<RowDecoder> open_jpeg_rows(FileHandle file) { return opened<JpegRows>(std::move(file)); }

} // namespace vemora
