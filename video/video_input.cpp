// SPDX-License-Identifier: GPL-3.0-or-later
#include "video_input.h"

#include "container_guess.h"

#include "input/picture_input.h"

extern "C" {
#include <libavutil/display.h>
}

#include <cmath>
#include <new>
#include <optional>

namespace vemora {

namespace {

// Opens a video file for decoding and answers how long it is and how many frames it holds.
// open_video checks the path, guesses the container, opens and probes it, picks a stream, opens
// its decoder and reads its rotation. Each step needs the ones before it; the first that fails
// returns a Problem, and the handles release what was opened. A stream counts as a movie only if
// it has more than one frame or some length is known, which leaves out a lone still picture.
bool has_frames(const AVFormatContext &container, const AVStream &stream)
{
    return stream.nb_frames > 1 || stream.duration > 0 || container.duration > 0;
}

// The video stream to convert: the best one by FFmpeg's measure that is a
// movie and not a cover picture.
int video_stream_of(AVFormatContext &container)
{
    const int best = av_find_best_stream(&container, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const auto usable = [&container](int index) {
        const AVStream &stream = *container.streams[index];
        return stream.codecpar->codec_type == AVMEDIA_TYPE_VIDEO
               && !(stream.disposition & AV_DISPOSITION_ATTACHED_PIC) && has_frames(container, stream);
    };
    if (best >= 0 && usable(best))
        return best;
    // FFmpeg's best stream may be a cover picture; then the first usable one in file order is
    // taken.
    for (unsigned i = 0; i < container.nb_streams; ++i)
        if (usable(static_cast<int>(i)))
            return static_cast<int>(i);
    return -1;
}

int rotation_of(const AVStream &stream)
{
    const std::uint8_t *matrix = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    if (!matrix)
        return 0;
    // The matrix turns counter-clockwise by this angle; showing turns back.
    const double angle = -av_display_rotation_get(reinterpret_cast<const std::int32_t *>(matrix));
    // The angle is NaN when the matrix cannot be turned into a rotation; the frames then stay as
    // stored.
    if (std::isnan(angle))
        return 0;
    // Rounds to the nearest quarter turn and brings it into 0 to 270. An angle of -90 gives
    // quarter -1, then 3, so 270.
    const int quarter = static_cast<int>(std::lround(angle / 90.0));
    return ((quarter % 4) + 4) % 4 * 90;
}

} // namespace

std::int64_t VideoInput::frame_count() const { return stream()->nb_frames > 0 ? stream()->nb_frames : 0; }

double VideoInput::duration() const
{
    // The container counts in microseconds, so 12500000 is 12.5 s; a stream counts in its own time
    // base.
    if (container->duration > 0)
        return static_cast<double>(container->duration) / AV_TIME_BASE;
    if (stream()->duration > 0)
        return static_cast<double>(stream()->duration) * av_q2d(stream()->time_base);
    return 0;
}

Result<VideoInput> open_video(const std::string &path)
{
    if (std::optional<Problem> problem = input_file_problem(path))
        return *problem;
    const AVInputFormat *format = guess_container(path);
    if (!format)
        return Problem{ProblemCode::VideoUnreadable, {path, "its container is not one this program reads"}};

    VideoInput video;
    AVDictionary *options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext *container = nullptr;
    // "file:" keeps a name such as "pipe:1" or "concat:a|b" a file name.
    const std::string url = "file:" + path;
    int error = avformat_open_input(&container, url.c_str(), format, &options);
    // FFmpeg leaves options it did not use in the dictionary, so it is freed on success and
    // failure alike. A failed open frees the context itself, which is why the handle takes it over
    // only afterwards.
    av_dict_free(&options);
    if (error < 0)
        return Problem{ProblemCode::VideoUnreadable, {path, ff::error_text(error)}};
    video.container.reset(container);
    // Some containers do not give codec parameters in their header; this reads ahead into the
    // packets to fill them in before a stream is chosen.
    if ((error = avformat_find_stream_info(container, nullptr)) < 0)
        return Problem{ProblemCode::VideoUnreadable, {path, ff::error_text(error)}};

    video.stream_index = video_stream_of(*container);
    if (video.stream_index < 0)
        return Problem{ProblemCode::NoVideoStream, {path}};
    const AVCodecParameters &parameters = *video.stream()->codecpar;
    const AVCodec *codec = avcodec_find_decoder(parameters.codec_id);
    if (!codec)
        return Problem{ProblemCode::VideoCodecUnknown, {path, avcodec_get_name(parameters.codec_id)}};
    video.decoder.reset(avcodec_alloc_context3(codec));
    if (!video.decoder)
        throw std::bad_alloc();
    avcodec_parameters_to_context(video.decoder.get(), &parameters);
    // Tells the decoder the unit of the packets' timestamps.
    video.decoder->pkt_timebase = video.stream()->time_base;
    video.decoder->thread_count = 0; // as many as the codec finds useful
    if ((error = avcodec_open2(video.decoder.get(), codec, nullptr)) < 0)
        return Problem{ProblemCode::VideoCodecUnknown, {path, avcodec_get_name(parameters.codec_id)}};
    video.rotation = rotation_of(*video.stream());
    return video;
}

} // namespace vemora
