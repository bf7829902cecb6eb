// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame_pixels.h"

#include <opencv2/core.hpp>

#include <cstdint>
#include <new>
#include <stdexcept>
#include <utility>

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

namespace vemora {

namespace {

// The matrix a frame's YUV was made with; an untagged one is guessed from
// its size, as FFmpeg's players guess: BT.709 from HD up, BT.601 below.
int matrix_of(const AVFrame &frame)
{
    switch (frame.colorspace) {
    case AVCOL_SPC_BT709: return SWS_CS_ITU709;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL: return SWS_CS_BT2020;
    case AVCOL_SPC_FCC: return SWS_CS_FCC;
    case AVCOL_SPC_SMPTE240M: return SWS_CS_SMPTE240M;
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M: return SWS_CS_ITU601;
    default: return frame.width >= 1280 || frame.height > 576 ? SWS_CS_ITU709 : SWS_CS_ITU601;
    }
}

// Where a frame's chroma samples sit, in swscale's 1/256 of a luma pixel;
// untagged chroma sits left of centre, as MPEG-2 and H.264 place it. Along a
// side the chroma is not subsampled on, it sits on its pixel (swscale's own
// choice, -513).
void chroma_position(const AVFrame &frame, int &horizontal, int &vertical)
{
    const AVChromaLocation location = frame.chroma_location == AVCHROMA_LOC_UNSPECIFIED ? AVCHROMA_LOC_LEFT
                                                                                        : frame.chroma_location;
    if (avcodec_enum_to_chroma_pos(&horizontal, &vertical, location) < 0) {
        horizontal = 0;
        vertical = 128;
    }
    const AVPixFmtDescriptor *layout = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
    if (!layout || layout->log2_chroma_w == 0)
        horizontal = -513;
    if (!layout || layout->log2_chroma_h == 0)
        vertical = -513;
}

// Decoders that still report the JPEG pixel formats mean full range by them.
AVPixelFormat plain_format(AVPixelFormat format, bool &full_range)
{
    // full_range is only ever raised here, so with any other format the caller's value stands.
    switch (format) {
    case AV_PIX_FMT_YUVJ420P: full_range = true; return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P: full_range = true; return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P: full_range = true; return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P: full_range = true; return AV_PIX_FMT_YUV440P;
    default: return format;
    }
}

// The cached context takes no chroma siting, so a converter is made anew
// whenever what it converts changes (a stream switching size or tags).
void prepare(ff::Scaler &scaler, FramePixels::Conversion &made, const FramePixels::Conversion &wanted)
{
    if (scaler && made == wanted)
        return;
    scaler.reset(sws_alloc_context());
    if (!scaler)
        throw std::bad_alloc();
    SwsContext *context = scaler.get();
    // Same size on both sides: only the pixel format changes, on swscale's
    // fast paths. The one from BGR to 4:2:0 keeps limited range whatever it
    // is told and misses luma by 2, so that way rounds accurately, its chroma
    // the mean of the pixels it covers.
    const std::int64_t flags = wanted.from == AV_PIX_FMT_BGR24 ? SWS_ACCURATE_RND | SWS_AREA : SWS_BICUBIC;
    const std::pair<const char *, std::int64_t> options[] = {
        {"srcw", wanted.width},
        {"srch", wanted.height},
        {"src_format", wanted.from},
        {"dstw", wanted.toWidth},
        {"dsth", wanted.toHeight},
        {"dst_format", wanted.to},
        {"sws_flags", flags},
        {"src_h_chr_pos", wanted.sourceH},
        {"src_v_chr_pos", wanted.sourceV},
        {"dst_h_chr_pos", wanted.targetH},
        {"dst_v_chr_pos", wanted.targetV},
    };
    for (const auto &option : options)
        if (av_opt_set_int(context, option.first, option.second, 0) < 0)
            throw std::runtime_error("no converter between the frame's pixel format and BGR");
    if (sws_init_context(context, nullptr, nullptr) < 0) {
        scaler.reset();
        throw std::runtime_error("no converter between the frame's pixel format and BGR");
    }
    const int *table = sws_getCoefficients(wanted.matrix);
    sws_setColorspaceDetails(context, table, wanted.sourceFull, table, wanted.targetFull, 0, 1 << 16, 1 << 16);
    made = wanted;
}

} // namespace

bool FramePixels::Conversion::operator==(const Conversion &other) const
{
    return width == other.width && height == other.height && toWidth == other.toWidth && toHeight == other.toHeight
           && from == other.from && to == other.to && matrix == other.matrix && sourceFull == other.sourceFull
           && targetFull == other.targetFull && sourceH == other.sourceH && sourceV == other.sourceV
           && targetH == other.targetH && targetV == other.targetV;
}

cv::Mat turned(const cv::Mat &picture, int degrees)
{
    if (degrees % 360 == 0)
        return picture;
    cv::Mat result;
    turn_into(picture, degrees, result);
    return result;
}

void turn_into(const cv::Mat &picture, int degrees, cv::Mat &target)
{
    switch (degrees) {
    case 90: cv::rotate(picture, target, cv::ROTATE_90_CLOCKWISE); return;
    case 180: cv::rotate(picture, target, cv::ROTATE_180); return;
    case 270: cv::rotate(picture, target, cv::ROTATE_90_COUNTERCLOCKWISE); return;
    default: picture.copyTo(target); return;
    }
}

cv::Mat padded_bgr(int rows, int cols)
{
    const int stride = (cols * 3 + 63) / 64 * 64;
    const cv::Mat buffer(rows + 1, stride, CV_8U);
    return buffer(cv::Rect(0, 0, cols * 3, rows)).reshape(3);
}

cv::Mat FramePixels::upright_bgr(const AVFrame &frame)
{
    bool full = frame.color_range == AVCOL_RANGE_JPEG;
    const AVPixelFormat format = plain_format(static_cast<AVPixelFormat>(frame.format), full);
    Conversion wanted;
    wanted.width = frame.width;
    wanted.height = frame.height;
    wanted.from = format;
    wanted.toWidth = width_;
    wanted.toHeight = height_;
    wanted.to = AV_PIX_FMT_BGR24;
    wanted.matrix = matrix_of(frame);
    wanted.sourceFull = full ? 1 : 0;
    wanted.targetFull = 1;
    chroma_position(frame, wanted.sourceH, wanted.sourceV);
    prepare(toBgr_, toBgrMade_, wanted);
    cv::Mat stored = padded_bgr(height_, width_);
    std::uint8_t *planes[4] = {stored.data, nullptr, nullptr, nullptr};
    int strides[4] = {static_cast<int>(stored.step[0]), 0, 0, 0};
    sws_scale(toBgr_.get(), frame.data, frame.linesize, 0, frame.height, planes, strides);
    return turned(stored, rotation_);
}

void FramePixels::to_frame(const cv::Mat &upright, AVFrame &target)
{
    // The mosaic is an exact-size picture, which swscale would read past:
    // it goes through a padded one, turned back on the way.
    const int back = (360 - rotation_) % 360;
    const cv::Size size = back % 180 == 0 ? upright.size() : cv::Size(upright.rows, upright.cols);
    if (stored_.size() != size)
        stored_ = padded_bgr(size.height, size.width);
    // A target of the right size and type keeps its buffer (Mat::create).
    turn_into(upright, back, stored_);
    Conversion wanted;
    wanted.width = stored_.cols;
    wanted.height = stored_.rows;
    wanted.from = AV_PIX_FMT_BGR24;
    wanted.toWidth = target.width;
    wanted.toHeight = target.height;
    wanted.to = target.format;
    wanted.matrix = matrix_of(target);
    wanted.sourceFull = 1;
    wanted.targetFull = target.color_range == AVCOL_RANGE_JPEG ? 1 : 0;
    chroma_position(target, wanted.targetH, wanted.targetV);
    prepare(fromBgr_, fromBgrMade_, wanted);
    const std::uint8_t *planes[4] = {stored_.data, nullptr, nullptr, nullptr};
    const int strides[4] = {static_cast<int>(stored_.step[0]), 0, 0, 0};
    sws_scale(fromBgr_.get(), planes, strides, 0, stored_.rows, target.data, target.linesize);
}

} // namespace vemora
