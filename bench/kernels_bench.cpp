// SPDX-License-Identifier: GPL-3.0-or-later
// Micro-benchmarks of the net and colour kernels, on a photo-like picture.
#include "colour/colour_list.h"
#include "util/host_window.h"
#include "net/net_generator.h"
#include "support/picture_factory.h"

#include <benchmark/benchmark.h>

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
    state.counters["colours"] = static_cast<double>(list.entries().size());
    set_pixels_processed(state, side);
}
BENCHMARK(BM_ColourList)->Arg(4)->Arg(16)->Arg(64)->Arg(100)->Arg(256);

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
