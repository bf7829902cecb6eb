// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/video_conversion.h"

#include "ff_handles.h"
#include "frame_mosaic.h"
#include "frame_pixels.h"
#include "centre_source.h"
#include "video_input.h"
#include "video_output.h"

#include "output/output_set.h"
#include "util/host_window.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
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

// The decode-convert-encode loop of one video.
class VideoRun {
public:
    // Keeps references to its arguments, so they must outlive the run. convert_video passes
    // outcome.net as params, which makes params_ and outcome_.net one object.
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
    {
    }

    void run()
    {
        AVFormatContext &container = *input_.container;
        bool cutShort = false;
        for (;;) {
            const int got = av_read_frame(&container, packet_.get());
            // Only a true end of file counts as complete. Another read error also ends the loop,
            // but what was decoded so far is still finished and the early end becomes a warning.
            if (got == AVERROR_EOF)
                break;
            if (got < 0) {
                cutShort = true;
                break;
            }
            // Must come before copy(), which rescales the packet's timestamps, renumbers its
            // stream and gives its data away.
            note_end(*packet_);
            if (packet_->stream_index == input_.stream_index)
                decode(packet_.get());
            else
                output_.copy(*packet_);
            av_packet_unref(packet_.get());
        }
        // A null packet makes the decoder hand out the frames it still holds back for reordering
        // or threading; without it the last pictures would be lost.
        decode(nullptr);
        if (done_ == 0)
            throw_problem(ProblemCode::VideoUnreadable, {request_.image_path, "not one frame could be decoded"});
        output_.finish();
        say_what_was_odd(cutShort);
        outcome_.center_reason = centres_.follows_subject() ? "follows the subject: " + centres_.first_reason()
                                 : request_.video.center_track.empty() ? ""
                                                                       : "centre track";
        outcome_.detail_reason = centres_.detail_reason();
        // params_ was overwritten for each frame and now holds the last centre, so the first
        // frame's centre is put back for the report.
        outcome_.net.center = firstCentre_;
    }

private:
    void note_end(const AVPacket &packet)
    {
        // The end is start plus duration in seconds: pts 90000 and duration 3000 at 1/90000 give
        // about 1.033. The maximum is kept because packets arrive in decoding order and from
        // several streams.
        const AVStream &stream = *input_.container->streams[packet.stream_index];
        const std::int64_t at = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
        if (at != AV_NOPTS_VALUE)
            lastEnd_ = std::max(lastEnd_, static_cast<double>(at + std::max<std::int64_t>(packet.duration, 0))
                                              * av_q2d(stream.time_base));
    }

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

    void convert_frame(const AVFrame &decoded)
    {
        if ((decoded.flags & AV_FRAME_FLAG_CORRUPT) || decoded.decode_error_flags != 0)
            ++damaged_;
        // The seconds serve only to look up the centre, with 0 standing in for a missing
        // timestamp. The raw pts goes on to the encoder, which runs in the input stream's time
        // base.
        const std::int64_t pts = decoded.best_effort_timestamp;
        const double seconds = pts == AV_NOPTS_VALUE ? 0.0 : static_cast<double>(pts) * av_q2d(input_.stream()->time_base);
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
        // Half a second of slack is allowed: with a length of 10 s, an end at 9.6 s passes and one
        // at 9.4 s warns. An unknown length is 0 and skips this comparison.
        const double length = input_.duration();
        // A file that ends well before the length its header gives ends
        // early; a stream that ends before the others is no such thing.
        if (cutShort || (length > 0 && lastEnd_ < length - 0.5))
            outcome_.warnings.push_back("the file ends early, at " + ff::time_text(lastEnd_)
                                        + ": it is converted as far as it goes");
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
    // 0 when the container does not state its number of frames.
    long long total_;
    long long done_ = 0;
    long long damaged_ = 0;
    double lastEnd_ = 0;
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
