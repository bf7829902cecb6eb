// SPDX-License-Identifier: GPL-3.0-or-later
// Micro-benchmarks of the net and colour kernels, on a photo-like picture.
#include "colour/block_colours.h"
#include "colour/colour_list.h"
#include "net/net_parameters.h"
#include "util/host_window.h"
#include "net/net_generator.h"
#include "support/picture_factory.h"

#include <benchmark/benchmark.h>

#include <opencv2/imgcodecs.hpp>

#include <cstdlib>

namespace {

using namespace vemora;

const cv::Mat &picture()
{
    static const cv::Mat photo = testing::make_photo_like(1024, 1024, 7);
    return photo;
}

// Every ring of the fine W3 net (4096 x 4096, first row 1, factor 1.01),
// without drawing: the geometry alone.
void BM_RingConstruction(benchmark::State &state)
{
    std::int64_t blocks = 0;
    for (auto _ : state) {
        Net net({4096, 4096});
        net.center = {2048, 2048};
        net.det_area_size = 64;
        net.first_layer_pixel_size = 1;
        net.pixel_size_incrementor = 1.01;
        net.growth_type = GrowthType::Exponential;
        net.layer_to_put = 99999;
        net.create_detail_area_center();
        SilentHost host;
        net.generate_rect_layers(host);
        blocks = 0;
        for (const LayerRecord &layer : net.rect_layer_info)
            blocks += static_cast<std::int64_t>(layer.rect_list.size());
        benchmark::DoNotOptimize(net.rect_layer_info.data());
    }
    state.counters["blocks"] = static_cast<double>(blocks);
    state.SetItemsProcessed(state.iterations() * blocks);
}
BENCHMARK(BM_RingConstruction)->Unit(benchmark::kMillisecond);

RectPair block_of_side(int side) { return {{100, 100}, {100 + side, 100 + side}}; }

void set_pixels_processed(benchmark::State &state, int side)
{
    state.SetItemsProcessed(state.iterations() * side * side);
}

// One block's colour list, as MaxColor and Random build it, by block side.
void BM_ColourList(benchmark::State &state)
{
    const int side = static_cast<int>(state.range(0));
    ColourList list;
    for (auto _ : state) {
        list.build(picture(), block_of_side(side));
        benchmark::DoNotOptimize(list.most_frequent());
    }
    state.counters["colours"] = static_cast<double>(list.size());
    set_pixels_processed(state, side);
}
BENCHMARK(BM_ColourList)->Arg(4)->Arg(16)->Arg(64)->Arg(100)->Arg(256);

// A 1920 x 1080 frame: VEMORA_BENCH_FRAME names a picture to use (a frame
// taken from a clip with ffmpeg, say), else a photo-like one is made.
const cv::Mat &frame()
{
    static const cv::Mat bgr = [] {
        const char *path = std::getenv("VEMORA_BENCH_FRAME");
        cv::Mat read = path ? cv::imread(path, cv::IMREAD_COLOR) : cv::Mat();
        return read.empty() ? testing::make_photo_like(1080, 1920, 7) : read;
    }();
    return bgr;
}

// Every block of a frame with the default net coloured on one thread, as
// each frame of a video is: the colour stage's share of a video's time.
void BM_FrameColours(benchmark::State &state)
{
    const cv::Mat &bgr = frame();
    const ImageSize size{bgr.rows, bgr.cols};
    NetParameters params;
    params.center = middle_of(size);
    params.det_area_size = default_detail_size(size);
    params.increment = kDefaultFactor;
    Net net(size);
    configure_net(net, params);
    SilentHost host;
    net.createNet(host);
    cv::Mat painted(bgr.size(), bgr.type());
    const auto mode = static_cast<ColourMode>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(colour_blocks(bgr, net.rect_layer_info, painted, {mode, 1, 1, {}}));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(bgr.total()));
}
BENCHMARK(BM_FrameColours)
    ->Arg(static_cast<int>(ColourMode::MaxColor))
    ->Arg(static_cast<int>(ColourMode::Random))
    ->Unit(benchmark::kMillisecond);

// One block's channel means, as Average takes them.
void BM_AverageColour(benchmark::State &state)
{
    const int side = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(average_colour(picture(), block_of_side(side)));
    set_pixels_processed(state, side);
}
BENCHMARK(BM_AverageColour)->Arg(4)->Arg(16)->Arg(64)->Arg(256);

} // namespace
