// SPDX-License-Identifier: GPL-3.0-or-later
#include "jpeg_library.h"
#include "row_decoder_formats.h"

#include <algorithm>
#include <array>

namespace vemora {

namespace {

class JpegRows final : public RowDecoder {
public:
    explicit JpegRows(FileHandle file)
        : file_(std::move(file))
    {
        errors_.warnings = &warnings_;
        use_error_manager(info_, errors_);
    }

    ~JpegRows() override { jpeg_destroy_decompress(&info_); }

    bool read_header();

private:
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
    // Read as the whole-picture decoder reads a file: on damaged data
    // libjpeg's pixels depend on how many bytes each read hands it.
    jpeg_stdio_src(&info_, file_.get());
    jpeg_save_markers(&info_, JPEG_APP0 + 1, 0xFFFF);
    if (jpeg_read_header(&info_, TRUE) != JPEG_HEADER_OK || !plain_upright_picture(info_))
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
    // What follows the last row is left unread: the whole-picture decoder
    // keeps a picture whose rows all decoded, whatever comes after them.
    return true;
}

} // namespace

std::unique_ptr<RowDecoder> open_jpeg_rows(FileHandle file) { return opened<JpegRows>(std::move(file)); }

} // namespace vemora
