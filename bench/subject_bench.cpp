// SPDX-License-Identifier: GPL-3.0-or-later
// The automatic centre beside the decode it follows, on one large photo:
// vemora-subject-bench [benchmark flags]; the picture is $VEMORA_SUBJECT_PICTURE,
// by default /tmp/subject-24mp.jpg (a 6000 x 4000 JPEG, see README.md).
#include "subject/centre_suggestion.h"
#include "subject/face_finder.h"
#include "subject/suggestion_scale.h"
#include "util/opencv_setup.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <sys/resource.h>

#include <cstdlib>
#include <string>

namespace {

std::string picture_path()
{
    const char *path = std::getenv("VEMORA_SUBJECT_PICTURE");
    return path && *path ? path : "/tmp/subject-24mp.jpg";
}

const cv::Mat &decoded_picture()
{
    static const cv::Mat picture = cv::imread(picture_path(), cv::IMREAD_COLOR);
    return picture;
}

// The processor time of the whole process, every thread's: on a shared
// machine the wall time follows the other load, and OpenCV's detector
// spreads its work over threads the benchmark's own CPU time does not count.
double process_cpu_ms()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval &t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Runs the loop and adds the process's processor time per iteration as a counter.
template <typename Body> void timed(benchmark::State &state, Body body)
{
    const double before = process_cpu_ms();
    for (auto _ : state)
        body();
    state.counters["process_cpu_ms"] = (process_cpu_ms() - before) / static_cast<double>(state.iterations());
}

// A tenth of the shorter side, the batch program's default detail area.
int detail_size(const cv::Mat &picture) { return std::min(picture.cols, picture.rows) / 10; }

bool have_picture(benchmark::State &state)
{
    if (!decoded_picture().empty())
        return true;
    state.SkipWithError(("cannot decode " + picture_path()).c_str());
    return false;
}

void decode(benchmark::State &state)
{
    if (!have_picture(state))
        return;
    const std::string path = picture_path();
    for (auto _ : state)
        benchmark::DoNotOptimize(cv::imread(path, cv::IMREAD_COLOR));
}

void scale_only(benchmark::State &state)
{
    if (!have_picture(state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(vemora::scale_for_suggestion(decoded_picture()));
}

void search_on_scaled_copy(benchmark::State &state)
{
    if (!have_picture(state))
        return;
    const cv::Mat &picture = decoded_picture();
    const cv::Mat scaled = vemora::scale_for_suggestion(picture);
    const vemora::ImageSize full{picture.rows, picture.cols};
    for (auto _ : state)
        benchmark::DoNotOptimize(vemora::suggest_centre(scaled, full, detail_size(picture)));
}

void whole_suggestion(benchmark::State &state)
{
    if (!have_picture(state))
        return;
    const cv::Mat &picture = decoded_picture();
    vemora::suggest_centre(picture, detail_size(picture));   // reads the cascade outside the timing
    for (auto _ : state)
        benchmark::DoNotOptimize(vemora::suggest_centre(picture, detail_size(picture)));
}

// What --center auto reads of a large JPEG instead of the whole decode.
void reduced_copy(benchmark::State &state)
{
    if (!have_picture(state))
        return;
    const std::string path = picture_path();
    for (auto _ : state)
        benchmark::DoNotOptimize(vemora::read_reduced_suggestion_copy(path));
}

const vemora::SuggestionCopy &reduced()
{
    static const vemora::SuggestionCopy copy = vemora::read_reduced_suggestion_copy(picture_path()).value_or(
        vemora::SuggestionCopy{vemora::scale_for_suggestion(decoded_picture()),
                               vemora::ImageSize{decoded_picture().rows, decoded_picture().cols}});
    return copy;
}

const cv::Mat &reduced_grey()
{
    static const cv::Mat grey = [] {
        cv::Mat g;
        cv::cvtColor(reduced().scaled, g, cv::COLOR_BGR2GRAY);
        return g;
    }();
    return grey;
}

// The whole search (faces, cat faces, salient region) on the reduced copy.
void search_after_reduced_decode(benchmark::State &state)
{
    if (!have_picture(state))
        return;
    const int detail = std::min(reduced().full_size.width, reduced().full_size.height) / 10;
    vemora::suggest_centre(reduced().scaled, reduced().full_size, detail);   // reads the cascades outside the timing
    timed(state, [&] { benchmark::DoNotOptimize(vemora::suggest_centre(reduced().scaled, reduced().full_size, detail)); });
}

void faces_only(benchmark::State &state)
{
    if (!have_picture(state))
        return;
    const std::string cascade = vemora::face_cascade_path({});
    timed(state, [&] { benchmark::DoNotOptimize(vemora::find_largest_face(reduced_grey(), cascade)); });
}

void cat_faces_only(benchmark::State &state)
{
    if (!have_picture(state))
        return;
    const std::vector<std::string> cascades = vemora::cat_cascade_paths({});
    timed(state, [&] { benchmark::DoNotOptimize(vemora::find_largest_cat_face(reduced_grey(), cascades)); });
}

} // namespace

BENCHMARK(decode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(scale_only)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(search_on_scaled_copy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(whole_suggestion)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(reduced_copy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(search_after_reduced_decode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(faces_only)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(cat_faces_only)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    vemora::set_up_opencv(); // as the programs do
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
