// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_facts_native.h"

#include "file_handle.h"
#include "jpeg_library.h"

#include "input/cmyk_jpeg.h"
#include "input/colour_profile.h"

#include <libheif/heif.h>
#include <png.h>

#include <opencv2/core.hpp>

#include <cstring>
#include <mutex>

namespace vemora {

// Gathers what a picture file states about itself by calling libjpeg, libpng and libheif directly:
// print density from JPEG and PNG headers, raw CMYK samples from a JPEG, and the colour profile,
// EXIF and XMP of a HEIF picture. The readers open the file anew on each call and keep no decoder
// between calls. The JPEG and PNG readers recover from library errors by a long jump back into the
// same function, which frees the decoder before returning. The HEIF reader checks status codes
// instead, and its outermost function turns any exception into false.
std::optional<PrintResolution> jfif_density(const std::string &path) noexcept
{
    const FileHandle file = open_regular_file(path);
    if (!file)
        return std::nullopt;
    jpeg_decompress_struct info{};
    ErrorManager errors;
    // The error manager and the jump target must both be in place before the decoder is created,
    // since creating it can already fail.
    use_error_manager(info, errors);
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file.get());
    jpeg_read_header(&info, TRUE);
    std::optional<PrintResolution> density;
    if (info.saw_JFIF_marker && info.X_density > 0 && info.Y_density > 0) {
        const double x = info.X_density, y = info.Y_density;
        // JFIF unit 0 gives only a pixel aspect ratio, so the flag is false. Units 1 and 2 are
        // dots per inch and per centimetre, brought to dots per metre: 300 per inch becomes 300 /
        // 0.0254, about 11811, and 118 per centimetre becomes 11800. Any other unit leaves the
        // density empty.
        switch (info.density_unit) {
        case 0: density = PrintResolution{x, y, false}; break;
        case 1: density = PrintResolution{x / 0.0254, y / 0.0254, true}; break;
        case 2: density = PrintResolution{x * 100, y * 100, true}; break;
        default: break;
        }
    }
    jpeg_destroy_decompress(&info);
    return density;
}

namespace {

// libpng requires that an error handler does not return, so this one jumps to the setjmp in
// png_phys.
[[noreturn]] void png_failed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void png_warned(png_structp, png_const_charp) {}

} // namespace

std::optional<PrintResolution> png_phys(const std::string &path) noexcept
{
    const FileHandle file = open_regular_file(path);
    if (!file)
        return std::nullopt;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_failed, png_warned);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A null info covers both failures, as it also stays null when png could not be created.
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return std::nullopt;
    }
    std::optional<PrintResolution> resolution;
    // A jump lands here with a nonzero value and skips to the shared cleanup. The result is
    // assigned only after png_read_info has succeeded, so a failed read returns it empty.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file.get());
        png_read_info(png, info);
        png_uint_32 x = 0, y = 0;
        int unit = 0;
        // pHYs counts pixels per metre or, with an unknown unit, gives only the ratio of x to y;
        // the flag tells the two apart.
        if (png_get_pHYs(png, info, &x, &y, &unit) && x > 0 && y > 0)
            resolution = PrintResolution{static_cast<double>(x), static_cast<double>(y),
                                         unit == PNG_RESOLUTION_METER};
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return resolution;
}

std::optional<CmykSamples> read_cmyk_jpeg(const std::string &path) noexcept
{
    const FileHandle file = open_regular_file(path);
    if (!file)
        return std::nullopt;
    // Made before the jump target: the jump never passes an owner.
    CmykSamples samples;
    jpeg_decompress_struct info{};
    ErrorManager errors;
    use_error_manager(info, errors);
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file.get());
    jpeg_read_header(&info, TRUE);
    // Decided from the header alone, before any pixel is decoded or memory set aside for the
    // samples.
    if (info.jpeg_color_space != JCS_CMYK && info.jpeg_color_space != JCS_YCCK) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    // Must follow jpeg_read_header, which sets the default output space, and precede
    // jpeg_start_decompress. libjpeg then converts YCCK to CMYK itself.
    info.out_color_space = JCS_CMYK;
    jpeg_start_decompress(&info);
    // Files with an Adobe marker conventionally store CMYK inverted, 255 meaning no ink. The
    // samples stay as stored; only the flag records it.
    samples.inverted = info.saw_Adobe_marker;
    samples.cmyk.create(static_cast<int>(info.output_height), static_cast<int>(info.output_width), CV_8UC4);
    // Each row is decoded straight into the matrix. jpeg_read_scanlines advances output_scanline,
    // which both picks the next row and ends the loop.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = samples.cmyk.ptr(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    // Tested after finishing, because data that ends early need not raise an error that jumps: all
    // rows may have been delivered and the picture is still refused.
    if (errors.cutOff)
        return std::nullopt;
    return samples;
}

// Works in place on an EXIF orientation number; 1 and values outside 2 to 8 change nothing. Cases
// 5 to 8 swap width and height, so a size taken before the call no longer holds.
void turn_upright(cv::Mat &picture, int orientation)
{
    switch (orientation) {
    case 2: cv::flip(picture, picture, 1); break;
    case 3: cv::rotate(picture, picture, cv::ROTATE_180); break;
    case 4: cv::flip(picture, picture, 0); break;
    case 5: cv::transpose(picture, picture); break;
    case 6: cv::rotate(picture, picture, cv::ROTATE_90_CLOCKWISE); break;
    case 7:
        cv::rotate(picture, picture, cv::ROTATE_90_CLOCKWISE);
        cv::flip(picture, picture, 1);
        break;
    case 8: cv::rotate(picture, picture, cv::ROTATE_90_COUNTERCLOCKWISE); break;
    default: break;
    }
}

namespace {

struct FreeContext {
    void operator()(heif_context *context) const { heif_context_free(context); }
};
struct FreeHandle {
    void operator()(heif_image_handle *handle) const { heif_image_handle_release(handle); }
};

// An nclx description as an ICC profile; nothing for sRGB's primaries
// (an untagged picture shows the same) or a curve a profile cannot hold.
std::vector<unsigned char> profile_of_nclx(const heif_color_profile_nclx &nclx)
{
    if (nclx.color_primaries == heif_color_primaries_ITU_R_BT_709_5
        || nclx.color_primaries == heif_color_primaries_unspecified)
        return {};
    bool linear = false;
    // Only a linear curve sets the flag; the other accepted curves share one setting. PQ and HLG,
    // for example, reach the default and give no profile.
    switch (nclx.transfer_characteristics) {
    case heif_transfer_characteristic_linear: linear = true; break;
    case heif_transfer_characteristic_IEC_61966_2_1:
    case heif_transfer_characteristic_ITU_R_BT_709_5:
    case heif_transfer_characteristic_ITU_R_BT_601_6:
    case heif_transfer_characteristic_unspecified: break;
    default: return {};
    }
    return make_rgb_profile({nclx.color_primary_white_x, nclx.color_primary_white_y, nclx.color_primary_red_x,
                             nclx.color_primary_red_y, nclx.color_primary_green_x, nclx.color_primary_green_y,
                             nclx.color_primary_blue_x, nclx.color_primary_blue_y},
                            linear);
}

// A missing block and a failed read both come back as an empty vector, so callers have one case to
// test.
std::vector<unsigned char> metadata_block(const heif_image_handle *handle, heif_item_id id)
{
    std::vector<unsigned char> block(heif_image_handle_get_metadata_size(handle, id));
    if (block.empty() || heif_image_handle_get_metadata(handle, id, block.data()).code != heif_error_Ok)
        return {};
    return block;
}

void read_profile(const heif_image_handle *handle, PictureFacts &facts)
{
    const heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle);
    // An embedded ICC profile takes precedence. If it cannot be read, icc is cleared, so no
    // half-filled buffer remains, and the nclx description is not tried.
    if (type == heif_color_profile_type_prof || type == heif_color_profile_type_rICC) {
        facts.icc.resize(heif_image_handle_get_raw_color_profile_size(handle));
        if (facts.icc.empty() || heif_image_handle_get_raw_color_profile(handle, facts.icc.data()).code != heif_error_Ok)
            facts.icc.clear();
        return;
    }
    heif_color_profile_nclx *nclx = nullptr;
    if (heif_image_handle_get_nclx_color_profile(handle, &nclx).code == heif_error_Ok && nclx)
        facts.icc = profile_of_nclx(*nclx);
    heif_nclx_color_profile_free(nclx);
}

void read_metadata(const heif_image_handle *handle, PictureFacts &facts)
{
    // The null filter counts blocks of every type; the listing below uses the same filter, so the
    // ids fit the vector.
    const int count = heif_image_handle_get_number_of_metadata_blocks(handle, nullptr);
    if (count <= 0)
        return;
    std::vector<heif_item_id> ids(static_cast<std::size_t>(count));
    heif_image_handle_get_list_of_metadata_block_IDs(handle, nullptr, ids.data(), count);
    for (heif_item_id id : ids) {
        const std::string type = heif_image_handle_get_metadata_type(handle, id);
        const char *content = heif_image_handle_get_metadata_content_type(handle, id);
        // The first EXIF block that yields data wins; later ones are tried only while exif is
        // still empty.
        if (type == "Exif" && facts.exif.empty()) {
            const std::vector<unsigned char> block = metadata_block(handle, id);
            // The block starts with the offset of the TIFF header after it.
            if (block.size() < 4)
                continue;
            // Big-endian: bytes 0, 0, 0, 6 give a skip of 6, so the TIFF header starts at byte 10
            // of the block. Widening before the shift keeps a high first byte from overflowing a
            // signed int.
            const std::uint32_t skip = (std::uint32_t{block[0]} << 24) | (std::uint32_t{block[1]} << 16)
                                       | (std::uint32_t{block[2]} << 8) | block[3];
            // The size is at least 4 here, so the subtraction cannot wrap.
            if (skip > block.size() - 4)
                continue;
            // libheif has turned the picture already; its EXIF orientation
            // is not applied again.
            int orientation = 1;
            // Caught per block, so unreadable EXIF costs only a warning and the profile and XMP
            // are still delivered.
            try {
                facts.exif = rewritten_exif(block.data() + 4 + skip, block.size() - 4 - skip, orientation);
            } catch (const std::exception &) {
                facts.warnings.emplace_back(metadata_unreadable_wording());
            }
        } else if (type == "mime" && content && std::strcmp(content, "application/rdf+xml") == 0 && facts.xmp.empty()) {
            const std::vector<unsigned char> block = metadata_block(handle, id);
            facts.xmp.assign(block.begin(), block.end());
        }
    }
}

} // namespace

bool read_heif_facts(const std::string &path, PictureFacts &facts) noexcept
{
    try {
        static std::once_flag started;
        // Initialises libheif once per process, even when several threads arrive together.
        std::call_once(started, [] { heif_init(nullptr); });
        const std::unique_ptr<heif_context, FreeContext> context(heif_context_alloc());
        if (!context || heif_context_read_from_file(context.get(), path.c_str(), nullptr).code != heif_error_Ok)
            return false;
        heif_image_handle *primary = nullptr;
        if (heif_context_get_primary_image_handle(context.get(), &primary).code != heif_error_Ok)
            return false;
        // Declared after the context, so the handle is released before it.
        const std::unique_ptr<heif_image_handle, FreeHandle> handle(primary);
        read_profile(handle.get(), facts);
        read_metadata(handle.get(), facts);
        return true;
    } catch (...) {
        // An exception can come after the profile was stored, so facts may be partly filled when
        // false is returned.
        return false;
    }
}

} // namespace vemora
