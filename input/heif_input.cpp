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
    if (error.code == heif_error_Memory_allocation_error)
        return {ProblemCode::NoMemoryToRead, {path}};
    return {ProblemCode::Undecodable, {path}};
}

void init_once()
{
    static std::once_flag done;
    std::call_once(done, [] { heif_init(nullptr); });
}

} // namespace

DecodedPicture decode_heif(const unsigned char *data, std::size_t size, const std::string &path)
{
    init_once();
    const std::unique_ptr<heif_context, FreeContext> context(heif_context_alloc());
    if (!context)
        return Problem{ProblemCode::NoMemoryToRead, {path}};
    heif_error error = heif_context_read_from_memory_without_copy(context.get(), data, size, nullptr);
    if (error.code != heif_error_Ok)
        return refused(error, path);
    heif_image_handle *primary = nullptr;
    error = heif_context_get_primary_image_handle(context.get(), &primary);
    const std::unique_ptr<heif_image_handle, FreeHandle> handle(primary);
    if (error.code != heif_error_Ok)
        return refused(error, path);
    // The size the header states, with its turns applied; nothing is decoded yet.
    const std::int64_t width = heif_image_handle_get_width(handle.get());
    const std::int64_t height = heif_image_handle_get_height(handle.get());
    if (width <= 0 || height <= 0)
        return Problem{ProblemCode::Undecodable, {path}};
    if (width * height > pixel_ceiling())
        return too_many_pixels(path);
    const std::unique_ptr<heif_decoding_options, FreeOptions> options(heif_decoding_options_alloc());
    if (!options)
        return Problem{ProblemCode::NoMemoryToRead, {path}};
    heif_image *decoded = nullptr;
    // Asked for 8-bit RGB, libheif drops alpha and brings deeper samples to 8 bits.
    error = heif_decode_image(handle.get(), &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGB, options.get());
    const std::unique_ptr<heif_image, FreeImage> image(decoded);
    if (error.code != heif_error_Ok)
        return refused(error, path);
    int stride = 0;
    const std::uint8_t *plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int rows = heif_image_get_height(image.get(), heif_channel_interleaved);
    const int cols = heif_image_get_width(image.get(), heif_channel_interleaved);
    if (!plane || rows <= 0 || cols <= 0 || stride < cols * 3)
        return Problem{ProblemCode::Undecodable, {path}};
    const cv::Mat rgb(rows, cols, CV_8UC3, const_cast<std::uint8_t *>(plane), static_cast<std::size_t>(stride));
    cv::Mat bgr;
    cv::cvtColor(rgb, bgr, cv::COLOR_RGB2BGR);
    return bgr;
}

} // namespace vemora
