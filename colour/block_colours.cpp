#include "colour/block_colours.h"

#include "colour/side_thread.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <future>

namespace vemora {

namespace {

std::uint64_t splitmix64(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// A uniform index below count, drawn from its own generator per block so
// that a seeded run gives the same mosaic whatever order blocks are done in.
__extension__ using UInt128 = unsigned __int128;

std::size_t uniform_index(std::uint64_t seed, std::uint64_t blockNumber, std::size_t count)
{
    const std::uint64_t r = splitmix64(seed ^ splitmix64(blockNumber));
    return static_cast<std::size_t>((static_cast<UInt128>(r) * count) >> 64);
}

// One per thread: the colour list's table is reused from block to block.
class BlockPainter {
public:
    BlockPainter(ColourMode mode, std::uint64_t seed)
        : mode_(mode)
        , seed_(seed)
    {
    }

    BlockColour choose(const cv::Mat &bgr, const RectPair &block, std::uint64_t blockNumber)
    {
        if (mode_ == ColourMode::Average)
            return {average_colour(bgr, block)};
        list_.build(bgr, block);
        if (mode_ == ColourMode::MaxColor)
            return {list_.most_frequent()};
        const std::vector<ColourEntry> &entries = list_.entries();
        return {entries[uniform_index(seed_, blockNumber, entries.size())].color};
    }

private:
    ColourMode mode_;
    std::uint64_t seed_;
    ColourList list_;
};

void fill_block(cv::Mat &bgr, const RectPair &block, PackedColor c)
{
    if (block.br.x <= block.tl.x || block.br.y <= block.tl.y)
        return;
    // The first row pixel by pixel, every other row a copy of it.
    std::uint8_t *first = bgr.ptr<std::uint8_t>(block.tl.y) + 3 * block.tl.x;
    const std::uint8_t blue = blue_of(c), green = green_of(c), red = red_of(c);
    std::uint8_t *px = first;
    for (int x = block.tl.x; x < block.br.x; ++x, px += 3) {
        px[0] = blue;
        px[1] = green;
        px[2] = red;
    }
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(block.br.x - block.tl.x);
    for (int y = block.tl.y + 1; y < block.br.y; ++y)
        std::memcpy(bgr.ptr<std::uint8_t>(y) + 3 * block.tl.x, first, rowBytes);
}

std::vector<const RectPair *> blocks_in_order(const LayerTable &table)
{
    std::vector<const RectPair *> blocks;
    for (std::size_t k = 1; k < table.size(); ++k)
        for (const RectPair &block : table[k].rect_list)
            blocks.push_back(&block);
    return blocks;
}

} // namespace

std::vector<BlockColour> colour_blocks(const cv::Mat &bgr, const LayerTable &table, ColourMode mode,
                                       std::uint64_t seed, cv::Mat &colorOutput, unsigned threads,
                                       const BlocksTaken &progress)
{
    const std::vector<const RectPair *> blocks = blocks_in_order(table);
    std::vector<BlockColour> colours(blocks.size());
    // Small chunks keep both threads busy to the end, where the blocks are largest.
    constexpr std::size_t kChunk = 16;
    std::atomic<std::size_t> next{0};
    auto work = [&](bool reports) {
        BlockPainter painter(mode, seed);
        for (std::size_t first = next.fetch_add(kChunk); first < blocks.size(); first = next.fetch_add(kChunk)) {
            for (std::size_t i = first; i < std::min(first + kChunk, blocks.size()); ++i) {
                colours[i] = painter.choose(bgr, *blocks[i], i);
                fill_block(colorOutput, *blocks[i], colours[i].color);
            }
            if (reports && progress)
                progress(std::min(next.load(), blocks.size()));
        }
    };
    std::vector<std::future<void>> helpers;
    for (unsigned t = 1; t < threads; ++t) {
        auto helper = start_side_thread([&work] { work(false); });
        if (!helper)
            break;
        helpers.push_back(std::move(*helper));
    }
    try {
        work(true);
    } catch (...) {
        next = blocks.size(); // the helpers take no further chunk
        for (std::future<void> &helper : helpers)
            helper.wait();
        throw;
    }
    for (std::future<void> &helper : helpers)
        helper.get(); // passes on what a helper threw
    return colours;
}

} // namespace vemora
