// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/video_frames.h"

#include "frame_pixels.h"
#include "video_input.h"

#include <algorithm>
#include <cmath>

namespace vemora {

// Fetches single upright pictures from a video by frame index. Construction settles the frame rate
// and a frame count of at least 1, taken from the container or else from length times rate: 10 s
// at 25 frames a second give 250. frame_at turns an index into a timestamp, seeks back to a
// keyframe and decodes forward to the wanted picture. Each call moves the one container and
// decoder held here, so calls on the same object must not overlap.
VideoFrames::VideoFrames(std::unique_ptr<VideoInput> input, std::string path)
    : input_(std::move(input))
    , path_(std::move(path))
{
    const AVRational rate = av_guess_frame_rate(input_->container.get(), input_->stream(), nullptr);
    if (rate.num > 0 && rate.den > 0)
        frameRate_ = av_q2d(rate);
    frameCount_ = input_->frame_count();
    if (frameCount_ <= 0)
        frameCount_ = static_cast<long long>(std::lround(input_->duration() * frameRate_));
    frameCount_ = std::max(1LL, frameCount_);
}

VideoFrames::~VideoFrames() = default;

Result<std::shared_ptr<VideoFrames>> VideoFrames::open(const std::string &path)
{
    Result<VideoInput> opened = open_video(path);
    if (!opened)
        return opened.problem();
    auto input = std::make_unique<VideoInput>(std::move(opened).value());
    return std::shared_ptr<VideoFrames>(new VideoFrames(std::move(input), path));
}

ImageSize VideoFrames::upright_size() const { return input_->upright_size(); }

Result<cv::Mat> VideoFrames::frame_at(long long index)
{
    AVStream &stream = *input_->stream();
    AVCodecContext &decoder = *input_->decoder;
    const std::int64_t start = stream.start_time != AV_NOPTS_VALUE ? stream.start_time : 0;
    // An index outside the range gives the first or last frame. At 25 frames a second, index 10 is
    // 0.4 s, less half a frame 0.38 s, or 34200 ticks of 1/90000 after the start.
    const double seconds = static_cast<double>(std::clamp(index, 0LL, frameCount_ - 1)) / frameRate_;
    // Half a frame early, so that a timestamp rounded down still counts as this frame.
    const std::int64_t wanted
        = start + static_cast<std::int64_t>(std::llround((seconds - 0.5 / frameRate_) / av_q2d(stream.time_base)));
    // Decoding can only begin at a keyframe, hence the backward seek. For index 0 the half frame
    // would fall before the start, which the maximum prevents. The flush then drops frames left
    // from the previous position.
    av_seek_frame(input_->container.get(), input_->stream_index, std::max(start, wanted), AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(&decoder);

    FramePixels pixels(decoder.width, decoder.height, input_->rotation);
    ff::Packet packet = ff::make_packet();
    ff::Frame frame = ff::make_frame();
    cv::Mat last;
    bool draining = false;
    while (true) {
        int got = avcodec_receive_frame(&decoder, frame.get());
        if (got == 0) {
            last = pixels.upright_bgr(*frame);
            const std::int64_t pts = frame->best_effort_timestamp;
            av_frame_unref(frame.get());
            // Frames between the keyframe and the target are decoded and passed over. One without
            // a timestamp cannot be compared and is returned at once.
            if (pts == AV_NOPTS_VALUE || pts >= wanted)
                return last;
            continue;
        }
        if (got == AVERROR_EOF || (got != AVERROR(EAGAIN)))
            break;
        if (draining)
            break;
        got = av_read_frame(input_->container.get(), packet.get());
        // At the end of the file, or on a read error, the decoder is asked once for the frames it
        // still holds.
        if (got < 0) {
            draining = true;
            avcodec_send_packet(&decoder, nullptr);
            continue;
        }
        if (packet->stream_index == input_->stream_index)
            avcodec_send_packet(&decoder, packet.get());
        av_packet_unref(packet.get());
    }
    // If the target lies beyond the last picture, as an estimated count can make it, the last one
    // decoded is returned.
    if (!last.empty())
        return last;
    return Problem{ProblemCode::VideoUnreadable, {path_, "no frame could be decoded there"}};
}

} // namespace vemora
