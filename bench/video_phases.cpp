// SPDX-License-Identifier: GPL-3.0-or-later
// Where a video's conversion spends its time, from what it tells its host:
// each frame's colouring starts at 0 % and ends at 100 %, and the frame is
// counted once it went to the encoder. Before the colouring lie the decode,
// the turn to BGR and the search for the subject; after it, the turn back
// to YUV and the encoder. Usage: vemora-video-phases CLIP [auto]
#include "subject/automatic_centre.h"
#include "util/host_window.h"
#include "util/opencv_setup.h"
#include "video/video_conversion.h"

#include <chrono>
#include <filesystem>
#include <cstdio>
#include <string>

using namespace vemora;

namespace {

using Clock = std::chrono::steady_clock;

class ProfilingHost : public HostWindow {
public:
    void set_net_progress(int, int) override {}
    void set_color_progress(int percent) override
    {
        const Clock::time_point now = Clock::now();
        if (percent == 0) {
            before_ += seconds(last_, now);
            last_ = now;
        } else if (percent == 100) {
            colouring_ += seconds(last_, now);
            last_ = now;
        }
    }
    void set_frame_progress(long long done, long long) override
    {
        const Clock::time_point now = Clock::now();
        after_ += seconds(last_, now);
        last_ = now;
        frames_ = done;
    }
    void print(double wall) const
    {
        const double frames = static_cast<double>(frames_);
        std::printf("frames %lld in %.2f s: %.1f frames/s\n", frames_, wall, frames / wall);
        std::printf("  decode, to BGR, subject search  %6.2f s  %5.1f ms/frame\n", before_, 1000 * before_ / frames);
        std::printf("  mosaic (net and colours)        %6.2f s  %5.1f ms/frame\n", colouring_, 1000 * colouring_ / frames);
        std::printf("  to YUV, encode, write           %6.2f s  %5.1f ms/frame\n", after_, 1000 * after_ / frames);
    }

private:
    static double seconds(Clock::time_point from, Clock::time_point to)
    {
        return std::chrono::duration<double>(to - from).count();
    }
    Clock::time_point last_ = Clock::now();
    double before_ = 0, colouring_ = 0, after_ = 0;
    long long frames_ = 0;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: vemora-video-phases CLIP [auto]\n");
        return 2;
    }
    if (!std::getenv("TBB")) set_up_opencv(); // as vemora-convert does
    ConversionRequest request;
    request.image_path = argv[1];
    // Beside the other temporaries, not in whatever folder it is run from.
    request.output_dir = (std::filesystem::temp_directory_path() / "vemora-video-phases").string();
    std::filesystem::create_directories(request.output_dir);
    request.center_in_middle = true;
    request.detail_from_size = true;
    request.net.first_row = 2;
    request.net.increment = 1.08;
    if (argc > 2 && std::string(argv[2]) == "auto")
        request.choose_center = automatic_centre_chooser(AutomaticCentre{});
    ProfilingHost host;
    const Clock::time_point start = Clock::now();
    const ConversionOutcome outcome = convert_video(request, host);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    if (!outcome.ok()) {
        std::fprintf(stderr, "%s\n", outcome.error_text().c_str());
        return 1;
    }
    host.print(wall);
    return 0;
}
