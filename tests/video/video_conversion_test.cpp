// SPDX-License-Identifier: GPL-3.0-or-later
// Whole conversions of small clips the ffmpeg program makes.
#include "video/media_kind.h"
#include "video/video_frames.h"
#include "video/video_conversion.h"

#include "util/host_window.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace vemora {
namespace {

namespace fs = std::filesystem;

// Gives each test its own scratch folder, with the clips at its top and the mosaic videos in
// "out". Keeping the two apart lets a test count what a conversion leaves behind without meeting
// its input or the command log.
class VideoConversion : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run side by side out of each other's folders.
        // Ids are reused, so whatever an earlier run left under the same name is removed first.
        folder_ = fs::path(::testing::TempDir()) / ("video-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "out");
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string run(const std::string &command) const
    {
        // Each call overwrites the same file, so only the last command's output is kept on disk.
        // Errors are mixed into the returned text, and a failing command is recorded as a test
        // failure while the text is still returned.
        const std::string output = (folder_ / "command.txt").native();
        EXPECT_EQ(std::system((command + " > '" + output + "' 2>&1").c_str()), 0) << command;
        std::ifstream in(output);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // A clip of a still scene, or of lavfi's moving test picture.
    std::string make_clip(const std::string &name, const std::string &source)
    {
        const std::string path = (folder_ / name).native();
        // The source goes into the shell command unquoted, so it must hold no spaces or shell
        // characters. Width and height must be even, as 96x64 is, because yuv420p halves both for
        // its colour planes.
        run(std::string(VEMORA_FFMPEG) + " -v error -f lavfi -i " + source + " -c:v libx264 -pix_fmt yuv420p -y '" + path
            + "'");
        return path;
    }
    ConversionRequest request_for(const std::string &clip) const
    {
        ConversionRequest request;
        request.image_path = clip;
        request.output_dir = (folder_ / "out").native();
        request.center_in_middle = true;
        request.net.det_area_size = 16;
        request.net.first_row = 2;
        request.net.increment = 1.3;
        return request;
    }
    // Every frame's checksum, in order.
    std::vector<std::string> frame_sums(const std::string &video)
    {
        std::vector<std::string> sums;
        // The framemd5 output is one line per frame, below header lines that start with '#'. The
        // checksum is the last comma-separated field; the space before it stays in every sum, so
        // sums still compare correctly.
        std::istringstream lines(run(std::string(VEMORA_FFMPEG) + " -v error -i '" + video + "' -map 0:v -f framemd5 -"));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && line[0] != '#')
                sums.push_back(line.substr(line.rfind(',') + 1));
        return sums;
    }

    fs::path folder_;
};

TEST_F(VideoConversion, RandomColouringDoesNotFlickerOnAStillScene)
{
    const std::string clip = make_clip("still.mp4", "smptebars=size=96x64:rate=10:duration=1");
    ASSERT_EQ(media_kind_of(clip), MediaKind::Video);
    ConversionRequest request = request_for(clip);
    request.color_mode = ColourMode::Random; // no seed: one is drawn for the whole video
    request.video.crf = 0;                   // lossless, so equal mosaics stay equal frames
    SilentHost host;
    const ConversionOutcome outcome = convert_video(request, host);
    ASSERT_TRUE(outcome.ok()) << outcome.error_text();
    // The count is checked before the set: 10 frames a second for 1 second gives 10 sums, and one
    // distinct value among them means every frame is identical. Without the count, a video cut
    // down to a single frame would pass too.
    const std::vector<std::string> sums = frame_sums(outcome.outputs.at(0).path);
    ASSERT_EQ(sums.size(), 10u);
    EXPECT_EQ(std::set<std::string>(sums.begin(), sums.end()).size(), 1u);
}

// Cancels once a number of frames are done.
class CancellingHost : public SilentHost {
public:
    explicit CancellingHost(long long after) : after_(after) {}
    void set_frame_progress(long long done, long long) override { done_ = done; }
    // With 3 this turns true once three frames are reported done, so the run stops partway through
    // the clip's 20 frames. With 0 it would be true from the start.
    bool cancel_requested() const override { return done_ >= after_; }

private:
    long long after_;
    long long done_ = 0;
};

TEST_F(VideoConversion, ACancelOrAFailureLeavesTheEarlierMosaicVideoAsItWas)
{
    const std::string clip = make_clip("moving.mkv", "testsrc2=size=96x64:rate=10:duration=2");
    const fs::path target = folder_ / "out" / "moving_mosaic.mkv";
    {
        // The unnamed stream closes at the end of the statement, so the text is on disk before the
        // conversion starts.
        std::ofstream(target) << "earlier";
    }
    CancellingHost cancelling(3);
    const ConversionOutcome cancelled = convert_video(request_for(clip), cancelling);
    EXPECT_TRUE(cancelled.cancelled);

    ConversionRequest refused = request_for(clip);
    refused.center_in_middle = false;
    refused.net.center = {500, 500}; // outside the frame
    SilentHost host;
    const ConversionOutcome failed = convert_video(refused, host);
    ASSERT_TRUE(failed.problem);
    EXPECT_EQ(failed.problem->code, ProblemCode::DetailOutside);

    std::ifstream in(target);
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, "earlier");
    // Nothing else is left in the folder: no temporary, no run folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "out"), fs::directory_iterator()), 1);

    // The same request now runs to its end over the earlier file, which shows that the cancel and
    // the bad centre stopped the runs above, not the clip. 10 frames a second for 2 seconds make
    // 20.
    const ConversionOutcome converted = convert_video(request_for(clip), host);
    ASSERT_TRUE(converted.ok()) << converted.error_text();
    EXPECT_EQ(frame_sums(target.native()).size(), 20u);
}

TEST_F(VideoConversion, FramesAreFoundByTheirNumberAsTheyAreShown)
{
    // lavfi's test picture changes from frame to frame; a frame looked up,
    // also after seeking back, must be nearest to the one the whole decode
    // gives at that place.
    const std::string clip = make_clip("numbered.mp4", "testsrc=size=96x64:rate=10:duration=3");
    run(std::string(VEMORA_FFMPEG) + " -v error -i '" + clip + "' '" + (folder_ / "frame%02d.png").native() + "'");
    std::vector<cv::Mat> decoded;
    // ffmpeg numbers its pictures from 1, so frame01.png lands at index 0 and the vector's index
    // equals the frame number.
    for (int n = 1; n <= 30; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "frame%02d.png", n);
        decoded.push_back(cv::imread((folder_ / name).native()));
    }
    auto opened = VideoFrames::open(clip);
    ASSERT_TRUE(opened) << opened.problem().text();
    VideoFrames &frames = *opened.value();
    EXPECT_EQ(frames.frame_count(), 30);
    EXPECT_EQ(frames.upright_size().width, 96);
    // The order matters: 17 to 3 to 0 goes backwards, 29 is the last frame, and 500 lies past the
    // end and must give the last frame, min(500, 29) = 29.
    for (const long long index : {17LL, 3LL, 0LL, 29LL, 500LL}) {
        const Result<cv::Mat> frame = frames.frame_at(index);
        ASSERT_TRUE(frame) << frame.problem().text();
        // The search takes the smallest summed pixel difference, so small rounding differences
        // between the two decodes do not matter.
        std::size_t nearest = 0;
        for (std::size_t n = 1; n < decoded.size(); ++n)
            if (cv::norm(decoded[n], *frame, cv::NORM_L1) < cv::norm(decoded[nearest], *frame, cv::NORM_L1))
                nearest = n;
        EXPECT_EQ(static_cast<long long>(nearest), std::min(index, 29LL));
    }
    EXPECT_FALSE(VideoFrames::open((folder_ / "missing.mp4").native()));
}

} // namespace
} // namespace vemora
