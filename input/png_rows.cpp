// SPDX-License-Identifier: GPL-3.0-or-later
#include "png_chunks.h"
#include "row_decoder_formats.h"

#include <png.h>

#include <unistd.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>

namespace vemora {

namespace {

// libpng reports errors by a long jump; nothing between the jump and its
// target below owns anything that needs destroying.
[[noreturn]] void jump_on_error(png_structp png, png_const_charp)
{
    std::longjmp(png_jmpbuf(png), 1);
}

void keep_warning(png_structp png, png_const_charp message)
{
    auto *warnings = static_cast<std::string *>(png_get_error_ptr(png));
    try {
        warnings->append("libpng warning: ").append(message).append("\n");
    } catch (...) { // a warning lost for want of memory is no reason to stop
    }
}

class PngRows final : public RowDecoder {
public:
    explicit PngRows(FileHandle file)
        : file_(std::move(file))
    {
    }

    ~PngRows() override { png_destroy_read_struct(&png_, &info_, &end_); }

    bool read_header();

private:
    bool set_transforms();
    bool fit_for_rows() const;
    bool read_rows(cv::Mat &image, ArrivingRows &arriving) override;

    FileHandle file_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    png_infop end_ = nullptr; // what follows the pixels, kept apart as the whole-picture decoder keeps it
};

bool PngRows::read_header()
{
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &warnings_, jump_on_error, keep_warning);
    if (!png_)
        return false;
    info_ = png_create_info_struct(png_);
    end_ = png_create_info_struct(png_);
    if (!info_ || !end_)
        return false;
    if (setjmp(png_jmpbuf(png_)))
        return false;
    png_init_io(png_, file_.get());
    png_read_info(png_, info_);
    return set_transforms();
}

// The transforms that give decode_picture's pixels: alpha dropped, not
// blended; palettes and grey of any depth expanded; 16 bits cut to 8.
bool PngRows::set_transforms()
{
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(png_, info_, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
    // Interlaced rows complete only with the last pass; an EXIF block may turn the picture.
    if (interlace != PNG_INTERLACE_NONE || png_get_valid(png_, info_, PNG_INFO_eXIf))
        return false;
    if (width == 0 || height == 0 || width > PNG_UINT_31_MAX || height > PNG_UINT_31_MAX)
        return false;
    if (!fit_for_rows())
        return false;
    if (depth == 16)
        png_set_strip_16(png_);
    png_set_strip_alpha(png_);
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png_);
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0 && depth < 8)
        png_set_expand_gray_1_2_4_to_8(png_);
    if (colourType & PNG_COLOR_MASK_COLOR)
        png_set_bgr(png_);
    else
        png_set_gray_to_rgb(png_);
    png_read_update_info(png_, info_);
    if (png_get_channels(png_, info_) != 3 || png_get_bit_depth(png_, info_) != 8)
        return false;
    rows_ = static_cast<int>(height);
    cols_ = static_cast<int>(width);
    return true;
}

// The work of a conversion grows with the pixels a header claims, and the
// row decoder does it before it reaches the end of the file; the
// whole-picture decoder turns the picture by an EXIF block after the pixels
// too, which libpng reads only once the rows are out. So the chunks are
// walked to the end first, over their bodies: a file whose pixel data
// cannot hold its rows, that does not reach its end marker or that carries
// EXIF anywhere is left to the whole-picture decoder.
bool PngRows::fit_for_rows() const
{
    const PngChunks chunks = walk_png_chunks_at(::fileno(file_.get()));
    return chunks.reached_end && !chunks.has_exif && chunks.data_can_hold_rows();
}

bool PngRows::read_rows(cv::Mat &image, ArrivingRows &arriving)
{
    if (setjmp(png_jmpbuf(png_)))
        return false;
    for (int y = 0; y < rows_; ++y) {
        png_read_row(png_, image.ptr<png_byte>(y), nullptr);
        if ((y + 1) % kRowsPerReport == 0) {
            if (arriving.abandoned())
                return false;
            arriving.publish(y + 1);
        }
    }
    arriving.publish(rows_);
    // What follows the pixels must read as well as it does for the whole-picture
    // decode, and must not turn the picture: the file may have changed since
    // its chunks were walked.
    png_read_end(png_, end_);
    return !png_get_valid(png_, end_, PNG_INFO_eXIf);
}

} // namespace

std::unique_ptr<RowDecoder> open_png_rows(FileHandle file) { return opened<PngRows>(std::move(file)); }

} // namespace vemora
