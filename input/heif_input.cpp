// SPDX-License-Identifier: GPL-3.0-or-later
// HEIF/HEIC and AVIF stills through libheif: the primary image, turned,
// mirrored and cropped as its file says (libheif's default).
#include "still_readers.h"

#include <libheif/heif.h>

#include <opencv2/imgproc.hpp>

#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>

namespace vemora {

namespace {

// Decodes the primary image of a HEIF or AVIF file held in memory into 8-bit BGR or BGRA, and
// tells whether it has alpha. Both entry points start with primary_of, which reads the boxes and
// yields a context, a handle and an error; the handle may be used only when the error is Ok.
// decode_heif then checks the stated size before any pixels are decoded. Each libheif object sits
// in a unique_ptr, so early returns release it.
struct FreeContext {
    void operator()(heif_context *context) const { heif_context_free(context); }
};
struct FreeHandle {
    void operator()(heif_image_handle *handle) const { heif_image_handle_release(handle); }
};
struct FreeImage {
    void operator()(heif_image *image) const { heif_image_release(image); }
};
struct FreeOptions {
    void operator()(heif_decoding_options *options) const { heif_decoding_options_free(options); }
};

Problem refused(const heif_error &error, const std::string &path)
{
    // A lack of memory is told apart because it says nothing about the file; other errors count as
    // undecodable.
    if (error.code == heif_error_Memory_allocation_error)
        return {ProblemCode::NoMemoryToRead, {path}};
    return {ProblemCode::Undecodable, {path}};
}

void init_once()
{
    // The flag is shared by the whole process, so threads decoding at the same time initialise
    // libheif once and wait until that is done.
    static std::once_flag done;
    std::call_once(done, [] { heif_init(nullptr); });
}

// A file's primary image, as libheif has read its boxes.
struct Primary {
    std::unique_ptr<heif_context, FreeContext> context;
    // Declared after context so that it is destroyed first, before the context it came from.
    std::unique_ptr<heif_image_handle, FreeHandle> handle;
    heif_error error{heif_error_Ok, heif_suberror_Unspecified, ""};
};

Primary primary_of(const unsigned char *data, std::size_t size)
{
    init_once();
    Primary primary{std::unique_ptr<heif_context, FreeContext>(heif_context_alloc()), nullptr};
    if (!primary.context) {
        primary.error = {heif_error_Memory_allocation_error, heif_suberror_Unspecified, ""};
        return primary;
    }
    // libheif keeps reading from data instead of a copy, so the buffer must stay alive and
    // unchanged as long as the Primary is in use, through decoding too.
    primary.error = heif_context_read_from_memory_without_copy(primary.context.get(), data, size, nullptr);
    if (primary.error.code != heif_error_Ok)
        return primary;
    heif_image_handle *handle = nullptr;
    primary.error = heif_context_get_primary_image_handle(primary.context.get(), &handle);
    primary.handle.reset(handle);
    return primary;
}

} // namespace

bool heif_declares_alpha(const unsigned char *data, std::size_t size)
{
    const Primary primary = primary_of(data, size);
    // The error is tested first because the handle is null when reading failed.
    return primary.error.code == heif_error_Ok && heif_image_handle_has_alpha_channel(primary.handle.get());
}

DecodedPicture decode_heif(const unsigned char *data, std::size_t size, const std::string &path, bool keepAlpha)
{
    const Primary primary = primary_of(data, size);
    if (primary.error.code != heif_error_Ok)
        return refused(primary.error, path);
    heif_image_handle *handle = primary.handle.get();
    // The size the header states, with its turns applied; nothing is decoded yet.
    const std::int64_t width = heif_image_handle_get_width(handle);
    const std::int64_t height = heif_image_handle_get_height(handle);
    if (width <= 0 || height <= 0)
        return Problem{ProblemCode::Undecodable, {path}};
    // The 64-bit operands keep the product from overflowing: 50000 by 50000 is 2,500,000,000, more
    // than a 32-bit int holds.
    if (width * height > pixel_ceiling())
        return too_many_pixels(path);
    const std::unique_ptr<heif_decoding_options, FreeOptions> options(heif_decoding_options_alloc());
    if (!options)
        return Problem{ProblemCode::NoMemoryToRead, {path}};
    const bool alpha = keepAlpha && heif_image_handle_has_alpha_channel(handle);
    heif_image *decoded = nullptr;
    // Asked for 8-bit RGB, libheif drops alpha and brings deeper samples to 8 bits.
    const heif_error error = heif_decode_image(handle, &decoded, heif_colorspace_RGB,
                                               alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                                               options.get());
    // Owned before the error is looked at, so an image is released on either path.
    const std::unique_ptr<heif_image, FreeImage> image(decoded);
    if (error.code != heif_error_Ok)
        return refused(error, path);
    const int channels = alpha ? 4 : 3;
    int stride = 0;
    const std::uint8_t *plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int rows = heif_image_get_height(image.get(), heif_channel_interleaved);
    const int cols = heif_image_get_width(image.get(), heif_channel_interleaved);
    // Rows may be padded but not short: 101 RGB pixels need 303 bytes, so a stride of 304 passes
    // and 302 is refused.
    if (!plane || rows <= 0 || cols <= 0 || stride < cols * channels)
        return Problem{ProblemCode::Undecodable, {path}};
    // Only a view of libheif's memory, without a copy. The const_cast is there because cv::Mat
    // takes a mutable pointer; the pixels are only read.
    const cv::Mat rgb(rows, cols, CV_MAKETYPE(CV_8U, channels), const_cast<std::uint8_t *>(plane),
                      static_cast<std::size_t>(stride));
    cv::Mat bgr;
    // Besides swapping red and blue, this writes into memory bgr owns, so the result outlives the
    // libheif image released on return.
    cv::cvtColor(rgb, bgr, alpha ? cv::COLOR_RGBA2BGRA : cv::COLOR_RGB2BGR);
    return bgr;
}

} // namespace vemora
