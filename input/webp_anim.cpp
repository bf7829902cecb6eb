// SPDX-License-Identifier: GPL-3.0-or-later
// Animated WebPs through libwebp's demuxer: the first frame on its canvas.
// OpenCV decodes still WebPs but refuses animated ones.
#include "still_readers.h"

#include <webp/demux.h>

#include <opencv2/imgproc.hpp>

#include <cstdint>
#include <memory>

namespace vemora {

namespace {

// Decodes the first frame of an animated WebP held in memory, and reads from its headers the frame
// count and the alpha flag. Decoding checks the canvas size against the pixel ceiling, then the
// demuxer's frame count, and only then lets the animation decoder compose the frame on a canvas it
// owns. The deleters let unique_ptr release libwebp's objects on every return path.
struct DeleteDemuxer {
    void operator()(WebPDemuxer *demuxer) const { WebPDemuxDelete(demuxer); }
};
struct DeleteAnimDecoder {
    void operator()(WebPAnimDecoder *decoder) const { WebPAnimDecoderDelete(decoder); }
};

std::unique_ptr<WebPDemuxer, DeleteDemuxer> demuxed(const unsigned char *data, std::size_t size)
{
    const WebPData bytes{data, size};
    return std::unique_ptr<WebPDemuxer, DeleteDemuxer>(WebPDemux(&bytes));
}

} // namespace

DecodedPicture decode_webp_first_frame(const unsigned char *data, std::size_t size, const std::string &path,
                                       bool keepAlpha)
{
    const Problem unreadable{ProblemCode::Undecodable, {path}};
    // The canvas size from the extended header, before the demuxer reads a frame.
    if (size < 30)
        return unreadable;
    // Each side is stored less one in three bytes, lowest first: 7F 02 00 is 0x27F = 639, so 640
    // pixels. The check for 30 bytes above covers the last byte read, at 29.
    const auto side = [data](std::size_t at) {
        return 1 + (std::int64_t{data[at]} | std::int64_t{data[at + 1]} << 8 | std::int64_t{data[at + 2]} << 16);
    };
    // A side is at most 2^24, so the 64-bit product cannot overflow.
    if (side(24) * side(27) > pixel_ceiling())
        return too_many_pixels(path);
    {
        const auto demuxer = demuxed(data, size);
        if (!demuxer || WebPDemuxGetI(demuxer.get(), WEBP_FF_FRAME_COUNT) == 0)
            return unreadable;
    }
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options))
        return unreadable;
    options.color_mode = MODE_BGRA;
    options.use_threads = 0;
    // Only points at the caller's bytes, which must stay in place while the decoder lives.
    const WebPData bytes{data, size};
    const std::unique_ptr<WebPAnimDecoder, DeleteAnimDecoder> decoder(WebPAnimDecoderNew(&bytes, &options));
    WebPAnimInfo info;
    if (!decoder || !WebPAnimDecoderGetInfo(decoder.get(), &info))
        return unreadable;
    std::uint8_t *canvas = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp) || !canvas)
        return unreadable;
    const cv::Mat bgra(static_cast<int>(info.canvas_height), static_cast<int>(info.canvas_width), CV_8UC4, canvas);
    if (keepAlpha && webp_anim_declares_alpha(data, size))
        return bgra.clone(); // the decoder owns its canvas
    cv::Mat bgr;
    // Writes into a buffer of its own, so the result outlives the decoder's canvas.
    cv::cvtColor(bgra, bgr, cv::COLOR_BGRA2BGR);
    return bgr;
}

bool webp_anim_declares_alpha(const unsigned char *data, std::size_t size)
{
    // The extended header's flags: alpha is the fifth bit.
    return size > 20 && (data[20] & 0x10) != 0;
}

int webp_frame_count(const unsigned char *data, std::size_t size)
{
    const auto demuxer = demuxed(data, size);
    return demuxer ? static_cast<int>(WebPDemuxGetI(demuxer.get(), WEBP_FF_FRAME_COUNT)) : 0;
}

} // namespace vemora
