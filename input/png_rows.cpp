// SPDX-License-Identifier: GPL-3.0-or-later
#include "row_decoder_formats.h"

#include <png.h>

#include <sys/stat.h>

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

// Deflate packs at most 1032 bytes into one; a file smaller than that
// share of its pixel rows is cut off or damaged.
constexpr std::uint64_t kMostDeflateShrinks = 1032;

class PngRows final : public RowDecoder {
public:
    explicit PngRows(FileHandle file)
        : file_(std::move(file))
    {
    }

    ~PngRows() override { png_destroy_read_struct(&png_, &info_, nullptr); }

    bool read_header();

private:
    bool set_transforms();
    bool could_hold(std::size_t rowBytes, png_uint_32 rows) const;
    bool read_rows(cv::Mat &image, ArrivingRows &arriving) override;

    FileHandle file_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

bool PngRows::read_header()
{
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &warnings_, jump_on_error, keep_warning);
    if (!png_)
        return false;
    info_ = png_create_info_struct(png_);
    if (!info_)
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
    if (!could_hold(png_get_rowbytes(png_, info_), height))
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
// row decoder does it before it reaches the end of the file: a file that
// ends early or cannot hold its rows is left to the whole-picture decoder,
// which refuses it before any such work.
bool PngRows::could_hold(std::size_t rowBytes, png_uint_32 rows) const
{
    struct stat info {};
    if (::fstat(::fileno(file_.get()), &info) != 0)
        return false;
    const std::uint64_t filtered = std::uint64_t{rows} * (rowBytes + 1);
    if (static_cast<std::uint64_t>(info.st_size) < filtered / kMostDeflateShrinks)
        return false;
    // The last chunk of a whole PNG, its end marker, is the file's last 12 bytes.
    static const unsigned char end[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    unsigned char last[12] = {};
    const long here = std::ftell(file_.get());
    const bool ends = here >= 0 && std::fseek(file_.get(), -12, SEEK_END) == 0
                      && std::fread(last, 1, 12, file_.get()) == 12 && std::memcmp(last, end, 12) == 0;
    return std::fseek(file_.get(), here, SEEK_SET) == 0 && ends;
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
    // What follows the pixels must read as well as it does for the whole-picture decode.
    png_read_end(png_, nullptr);
    return true;
}

} // namespace

std::unique_ptr<RowDecoder> open_png_rows(FileHandle file) { return opened<PngRows>(std::move(file)); }

} // namespace vemora
