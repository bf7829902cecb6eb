// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/video_conversion.h"

#include "ff_handles.h"
#include "frame_mosaic.h"
#include "frame_pixels.h"
#include "centre_source.h"
#include "video_input.h"
#include "stream_timeline.h"
#include "video_output.h"

#include "output/output_set.h"
#include "util/host_window.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <new>
#include <random>

namespace vemora {

namespace {

// Turns a video file into a mosaic video, frame by frame, while packets of the other streams go to
// the output without being decoded. convert_video opens the input, works out the net parameters
// and checks them before the output exists, then hands over to a VideoRun. Its run() reads packets
// in file order; those of the chosen stream pass through decode and convert_frame, which paints
// and encodes each picture. Warnings, net parameters and reasons gather in one shared
// ConversionOutcome. The output set is committed last, after the trailer is written and
// cancellation has been asked about once more.
std::uint64_t seed_for(const ConversionRequest &request)
{
    if (request.seed)
        return *request.seed;
    std::random_device device;
    // Each draw gives 32 bits: the first fills the upper half and the second the lower. The cast
    // comes before the shift because shifting a 32-bit value by 32 is undefined.
    return (std::uint64_t{device()} << 32) ^ device();
}

// Refuses parameters or keyframes that the net would refuse on a frame,
// and output names that cannot be written, before anything is.
std::optional<Problem> refusal(const ConversionRequest &request, const NetParameters &params, ImageSize size,
                               const std::string &target)
{
    // A centre still to be found is checked where the search starts from.
    std::vector<NetParameters> centres{params};
    if (request.choose_center)
        centres.front().center = middle_of(size);
    // A track takes the place of the single centre, so only its keyframes are checked. Three
    // keyframes give three parameter sets that differ in nothing but the centre.
    if (!request.video.center_track.empty())
        centres.clear();
    for (const CentreKeyframe &keyframe : request.video.center_track) {
        centres.push_back(params);
        centres.back().center = keyframe.center;
    }
    for (const NetParameters &each : centres)
        if (const Result<NetPlan> plan = validate_net_parameters(size, each); !plan)
            return plan.problem();
    if (const Check names = check_output_names({std::filesystem::path(target)}); !names)
        return names.problem();
    return std::nullopt;
}

std::vector<AVRational> time_bases_of(const AVFormatContext &container)
{
    std::vector<AVRational> bases;
    for (unsigned i = 0; i < container.nb_streams; ++i)
        bases.push_back(container.streams[i]->time_base);
    return bases;
}

// A frame's length by the stream's frame rate; 1/25 s where it gives none.
double frame_duration_of(const VideoInput &input)
{
    const AVRational rate = av_guess_frame_rate(input.container.get(), input.stream(), nullptr);
    return rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 1.0 / 25;
}

// Where the converted stream ends by what the file says, in seconds on its
// clock: the stream's own length, Matroska's DURATION tag of the stream, or
// else the whole file's length (of_the_file); 0 when nothing says.
struct AnnouncedEnd {
    double seconds = 0;
    bool of_the_file = false;
};

// Some containers give a length, others where it ends (ASF for every
// stream, FLV's metadata, Matroska's segment): the earlier of the two
// readings is the claim.
double end_from(std::int64_t start, std::int64_t duration)
{
    const double length = static_cast<double>(duration);
    return std::min(static_cast<double>(start != AV_NOPTS_VALUE ? start : 0) + length, length);
}

AnnouncedEnd announced_end(const VideoInput &input)
{
    const AVStream &stream = *input.stream();
    if (stream.duration > 0 && stream.duration != AV_NOPTS_VALUE)
        return {end_from(stream.start_time, stream.duration) * av_q2d(stream.time_base), false};
    if (const AVDictionaryEntry *tag = av_dict_get(stream.metadata, "DURATION", nullptr, 0)) {
        int hours = 0;
        int minutes = 0;
        double seconds = 0;
        if (std::sscanf(tag->value, "%d:%d:%lf", &hours, &minutes, &seconds) == 3 && hours >= 0 && minutes >= 0
            && seconds >= 0)
            return {hours * 3600.0 + minutes * 60.0 + seconds, false};
    }
    const AVFormatContext &container = *input.container;
    if (container.duration > 0 && container.duration != AV_NOPTS_VALUE)
        return {end_from(container.start_time, container.duration) / AV_TIME_BASE, true};
    return {};
}

// One line for the places where the timestamps started over.
std::string starting_over(const std::vector<double> &parts)
{
    constexpr std::size_t kNamed = 5;
    std::string times;
    for (std::size_t i = 0; i < parts.size() && i < kNamed; ++i)
        times += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + ff::time_text(parts[i]);
    if (parts.size() > kNamed)
        times += " and " + std::to_string(parts.size() - kNamed) + " more times";
    return "its timestamps start over at " + times + ": each part goes on after the one before";
}

// The decode-convert-encode loop of one video.
class VideoRun {
public:
    VideoRun(const ConversionRequest &request, VideoInput &input, VideoOutput &output, NetParameters &params,
             ConversionOutcome &outcome, HostWindow &host)
        : request_(request)
        , input_(input)
        , output_(output)
        , params_(params)
        , outcome_(outcome)
        , host_(host)
        , pixels_(input.decoder->width, input.decoder->height, input.rotation)
        , mosaic_(request.color_mode, seed_for(request))
        , centres_(request, params, input.upright_size())
        , frame_(ff::make_frame())
        , packet_(ff::make_packet())
        , total_(input.frame_count())
        , timeline_(time_bases_of(*input.container), input.container->start_time)
        , fileStart_(input.container->start_time != AV_NOPTS_VALUE
                         ? static_cast<double>(input.container->start_time) / AV_TIME_BASE
                         : 0.0)
        , nominalFrameDuration_(frame_duration_of(input))
        , frameDuration_(nominalFrameDuration_)
    {
    }

    void run()
    {
        AVFormatContext &container = *input_.container;
        bool cutShort = false;
        for (;;) {
            const int got = av_read_frame(&container, packet_.get());
            if (got == AVERROR_EOF)
                break;
            if (got < 0) {
                cutShort = true;
                break;
            }
            if (packet_->stream_index == input_.stream_index) {
                timeline_.note_packet(*packet_);
                count_packet(*packet_);
                decode(packet_.get());
            } else if (output_.copies(packet_->stream_index)) {
                timeline_.place_packet(*packet_);
                output_.copy(*packet_);
            } else {
                timeline_.note_packet(*packet_); // only how far the file goes
            }
            av_packet_unref(packet_.get());
        }
        decode(nullptr);
        if (done_ == 0)
            throw_problem(ProblemCode::VideoUnreadable, {request_.image_path, "not one frame could be decoded"});
        output_.finish();
        say_what_was_odd(cutShort);
        outcome_.center_reason = centres_.follows_subject() ? "follows the subject: " + centres_.first_reason()
                                 : request_.video.center_track.empty() ? ""
                                                                       : "centre track";
        outcome_.detail_reason = centres_.detail_reason();
        outcome_.net.center = firstCentre_;
    }

private:
    // One packet may give no frame or several, so frames are taken until the decoder wants more
    // input (EAGAIN) or is drained (EOF). A receive error counts as damage and ends only this
    // packet's turn.
    void decode(const AVPacket *packet)
    {
        AVCodecContext &decoder = *input_.decoder;
        if (avcodec_send_packet(&decoder, packet) < 0 && packet)
            ++damaged_; // the decoder could not take it; what follows may still decode
        for (;;) {
            const int got = avcodec_receive_frame(&decoder, frame_.get());
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return;
            if (got < 0) {
                ++damaged_;
                return;
            }
            convert_frame(*frame_);
            av_frame_unref(frame_.get());
        }
    }

    void count_packet(const AVPacket &packet)
    {
        ++packets_;
        if (packet.pts != AV_NOPTS_VALUE) {
            firstPts_ = std::min(firstPts_, packet.pts);
            lastPts_ = std::max(lastPts_, packet.pts);
        }
    }

    // The frames the stream's packets stand for. AVI counts a frame it does
    // not store (the one before is held) and leaves a gap in the
    // timestamps, which count one tick a frame.
    long long frames_read() const
    {
        const AVStream &stream = *input_.stream();
        const bool tickPerFrame = stream.r_frame_rate.num > 0
                                  && av_cmp_q(av_inv_q(stream.r_frame_rate), stream.time_base) == 0;
        if (tickPerFrame && lastPts_ >= firstPts_ && lastPts_ - firstPts_ < INT64_MAX / 2)
            return std::max(packets_, static_cast<long long>(lastPts_ - firstPts_) + 1);
        return packets_;
    }

    void convert_frame(const AVFrame &decoded)
    {
        if ((decoded.flags & AV_FRAME_FLAG_CORRUPT) || decoded.decode_error_flags != 0)
            ++damaged_;
        const AVRational timeBase = input_.stream()->time_base;
        const std::int64_t pts
            = timeline_.place_frame(input_.stream_index, decoded.best_effort_timestamp, decoded.pkt_duration);
        const double seconds = pts == AV_NOPTS_VALUE ? 0.0 : static_cast<double>(pts) * av_q2d(timeBase);
        if (pts != AV_NOPTS_VALUE) {
            frameDuration_ = decoded.pkt_duration > 0 ? static_cast<double>(decoded.pkt_duration) * av_q2d(timeBase)
                                                      : nominalFrameDuration_;
            framesEnd_ = std::max(framesEnd_, seconds + frameDuration_);
        }
        const cv::Mat upright = pixels_.upright_bgr(decoded);
        params_.center = centres_.at(seconds, upright, outcome_.warnings);
        if (done_ == 0)
            firstCentre_ = params_.center;
        const cv::Mat painted = mosaic_.paint(upright, params_, host_);

        ff::Frame target = output_.make_frame();
        pixels_.to_frame(painted, *target);
        target->pts = pts;
        target->sample_aspect_ratio = decoded.sample_aspect_ratio;
        output_.encode(*target);
        ++done_;
        host_.set_frame_progress(done_, total_);
        stop_if_cancelled(host_);
    }

    void say_what_was_odd(bool cutShort)
    {
        if (damaged_ > 0)
            outcome_.warnings.push_back(std::to_string(damaged_) + (damaged_ == 1 ? " frame was" : " frames were")
                                        + " damaged and converted as decoded");
        if (const std::vector<double> parts = timeline_.part_starts(); !parts.empty())
            outcome_.warnings.push_back(starting_over(parts));
        // The file says where the stream ends: a last frame that ends more
        // than a frame before that, or frames it announced and did not give,
        // mean the file ends early. Where only the whole file's length is
        // known, a stream that ends before the others is no such thing.
        const AnnouncedEnd announced = announced_end(input_);
        const double reached = announced.of_the_file ? timeline_.end() : framesEnd_;
        const std::int64_t announcedFrames = input_.frame_count();
        const bool framesMissing = announcedFrames > 0 && frames_read() < announcedFrames;
        const bool endsEarly = announced.seconds > 0 && reached < announced.seconds - frameDuration_ - 1e-3;
        if (cutShort || endsEarly || framesMissing) {
            const std::string frames = announcedFrames > 0 ? " (" + std::to_string(done_) + " of "
                                                                 + std::to_string(announcedFrames) + " frames)"
                                                           : "";
            outcome_.warnings.push_back("the file ends early, at " + ff::time_text(framesEnd_ - fileStart_)
                                        + frames + ": it is converted as far as it goes");
        }
    }

    const ConversionRequest &request_;
    VideoInput &input_;
    VideoOutput &output_;
    NetParameters &params_;
    ConversionOutcome &outcome_;
    HostWindow &host_;
    FramePixels pixels_;
    FrameMosaic mosaic_;
    CentreSource centres_;
    ff::Frame frame_;
    ff::Packet packet_;
    long long total_;
    long long done_ = 0;
    long long damaged_ = 0;
    long long packets_ = 0; // of the converted stream
    std::int64_t firstPts_ = INT64_MAX;
    std::int64_t lastPts_ = INT64_MIN;
    StreamTimeline timeline_;
    double fileStart_;
    double nominalFrameDuration_;
    double frameDuration_;
    double framesEnd_ = 0;
    Point firstCentre_;
};

} // namespace

ConversionOutcome convert_video(const ConversionRequest &request, HostWindow &host) noexcept
{
    ConversionOutcome outcome;
    const OutputFiles files = output_files_for(request.output_dir, request.image_path, MediaKind::Video);
    const std::string &target = files.front().path;
    // What the libraries would print (x264's settings, a decoder's
    // complaint about a damaged frame) is counted and said in our lines.
    av_log_set_level(AV_LOG_QUIET);
    run_conversion(outcome, request.image_path, [&] {
        host.step_started(ConversionStep::Decoding);
        Result<VideoInput> opened = open_video(request.image_path);
        if (!opened) {
            outcome.problem = opened.problem();
            return;
        }
        VideoInput &input = opened.value();
        const ImageSize size = input.upright_size();
        outcome.net = net_parameters_for(request, size);
        // Stores the refusal and tests it in one step; an empty optional means go on.
        if ((outcome.problem = refusal(request, outcome.net, size, target)))
            return;

        host.step_started(ConversionStep::Colouring);
        // Declared before the VideoOutput so that it is destroyed after it: the output keeps a
        // reference to a file of this set.
        OutputSet outputs;
        VideoOutput output(input, outputs.add(target), video_extension(request.image_path), request.video,
                           request.image_path, outcome.warnings);
        VideoRun(request, input, output, outcome.net, outcome, host).run();
        host.step_started(ConversionStep::Writing);
        stop_if_cancelled(host);
        outputs.commit();
        // Set only after the commit, so a run that stops earlier names no output files.
        outcome.outputs = files;
    });
    return outcome;
}

} // namespace vemora
