// SPDX-License-Identifier: GPL-3.0-or-later
#include "colour/colour_list.h"

#include <algorithm>
#include <cstring>

namespace vemora {

namespace {

// At most 2^24 colours exist, so the table never needs more than 2^25 slots.
constexpr int kMaxTableBits = 25;
// No packed colour uses the top byte, so this key marks an empty slot.
constexpr PackedColor kEmpty = 0xFFFFFFFFu;

// The pixel's colour from one four-byte load; the fourth byte (the next
// pixel's blue) is masked off. Only for pixels with a byte after them.
inline PackedColor pack_bgr_loading_four(const std::uint8_t *bgr)
{
    std::uint32_t word;
    std::memcpy(&word, bgr, sizeof word);
    return word & 0x00FFFFFFu; // little-endian: blue, green, red, next
}

// Calls f with the colour of every pixel under the block, row by row.
template <typename F>
inline void for_each_colour(const cv::Mat &bgr, const RectPair &block, F f)
{
    for (int y = block.tl.y; y < block.br.y; ++y) {
        const std::uint8_t *px = bgr.ptr<std::uint8_t>(y) + 3 * block.tl.x;
        const std::uint8_t *const last = px + 3 * (block.br.x - block.tl.x - 1);
        for (; px < last; px += 3)
            f(pack_bgr_loading_four(px));
        f(pack_bgr(last)); // the row's last pixel may end the picture's memory
    }
}

// Calls f(colour, pixels) for each run of one colour in the block's rows,
// row by row. Runs are common in pictures (flat areas, gradients at low
// bit depth): a run costs one call however long it is.
template <typename F>
inline void for_each_run(const cv::Mat &bgr, const RectPair &block, F f)
{
    for (int y = block.tl.y; y < block.br.y; ++y) {
        const std::uint8_t *px = bgr.ptr<std::uint8_t>(y) + 3 * block.tl.x;
        const std::uint8_t *const last = px + 3 * (block.br.x - block.tl.x - 1);
        PackedColor runColor = pack_bgr(px);
        std::uint32_t run = 0;
        for (; px < last; px += 3) {
            const PackedColor color = pack_bgr_loading_four(px);
            if (color == runColor) {
                ++run;
                continue;
            }
            f(runColor, run);
            runColor = color;
            run = 1;
        }
        // The row's last pixel may end the picture's memory: three loads.
        const PackedColor color = pack_bgr(last);
        if (color == runColor) {
            f(runColor, run + 1);
        } else {
            f(runColor, run);
            f(color, 1);
        }
    }
}

// Below this many pixels a block's colours are simply listed.
constexpr std::size_t kTallyFrom = 64;
// Tallies take four buckets a pixel up to 2^22 buckets (16 MiB): beyond,
// buckets are shared by more colours, which only lets more of them on to
// the exact count.
constexpr int kMaxTallyBits = 22;

// Fibonacci hashing: the top bits of the product mix every channel.
inline std::size_t hash_of(PackedColor color, int shift)
{
    return static_cast<std::size_t>((std::uint64_t{color} * 0x9E3779B97F4A7C15ull) >> shift);
}

// The bits of the smallest power of two of at least slots, at most most.
int bits_for(std::size_t slots, int most)
{
    int bits = 4;
    while ((std::size_t{1} << bits) < slots && bits < most)
        ++bits;
    return bits;
}

} // namespace

void ColourList::prepare_table(std::size_t pixels)
{
    // Only the slots the last block filled are emptied: a block of few
    // colours costs little however large the table has grown.
    for (const std::uint32_t slot : order_)
        table_[slot].key = kEmpty;
    order_.clear();
    // Four slots a pixel keep the table at most a quarter full and the
    // probes short (Random on a 1080p frame a few per cent quicker than
    // at half full); beyond 2^25 slots it fills up to half.
    const int bits = bits_for(4 * pixels, kMaxTableBits);
    const std::size_t size = std::size_t{1} << bits;
    if (size > table_.size())
        table_.resize(size, Slot{kEmpty, 0});
    mask_ = size - 1;
    shift_ = 64 - bits;
}

inline void ColourList::add(PackedColor color, std::uint32_t count)
{
    std::size_t slot = hash_of(color, shift_);
    for (;;) {
        Slot &s = table_[slot];
        if (s.key == color) {
            s.count += count;
            return;
        }
        if (s.key == kEmpty) {
            s = {color, count};
            order_.push_back(static_cast<std::uint32_t>(slot));
            return;
        }
        slot = (slot + 1) & mask_;
    }
}

void ColourList::build(const cv::Mat &bgr, const RectPair &block)
{
    const int cols = block.br.x - block.tl.x;
    const int rows = block.br.y - block.tl.y;
    prepare_table(cols > 0 && rows > 0 ? static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows) : 0);
    if (cols <= 0 || rows <= 0)
        return;

    for_each_run(bgr, block, [this](PackedColor color, std::uint32_t run) { add(color, run); });
}

void ColourList::build_visible(const cv::Mat &bgra, const RectPair &block)
{
    const int cols = block.br.x - block.tl.x;
    const int rows = block.br.y - block.tl.y;
    prepare_table(cols > 0 && rows > 0 ? static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows) : 0);
    for (int y = block.tl.y; y < block.br.y; ++y) {
        const std::uint8_t *px = bgra.ptr<std::uint8_t>(y) + 4 * block.tl.x;
        for (int x = block.tl.x; x < block.br.x; ++x, px += 4)
            if (px[3] > 0)
                add(pack_bgr(px), 1);
    }
}

const ColourList::Slot &ColourList::most_frequent_slot() const
{
    // Strictly larger counts only: the colour seen first wins among equals.
    const Slot *best = &table_[order_.front()];
    for (const std::uint32_t slot : order_)
        if (table_[slot].count > best->count)
            best = &table_[slot];
    return *best;
}

PackedColor ColourList::most_frequent() const { return most_frequent_slot().key; }

PackedColor ColourList::most_frequent_in(const cv::Mat &bgr, const RectPair &block)
{
    const std::size_t pixels = static_cast<std::size_t>(std::max(0, block.br.x - block.tl.x))
                               * static_cast<std::size_t>(std::max(0, block.br.y - block.tl.y));
    if (pixels < kTallyFrom) {
        build(bgr, block);
        return most_frequent();
    }
    // A first pass tallies the colours by hash alone, without telling the
    // colours of one bucket apart and without looking for runs: no
    // comparison to mispredict. (On 1080p frames of a video and of photos
    // the colour stage took 30 % less time than with listing every colour;
    // on a dithered wallpaper 10-20 % more.) A bucket's
    // tally is at least the count of every colour in it, so only colours
    // in buckets reaching half the largest tally can be the most frequent,
    // and a second pass counts just those exactly, in order of appearance.
    const int bits = bits_for(4 * pixels, kMaxTallyBits);
    const int shift = 64 - bits;
    tally_.assign(std::size_t{1} << bits, 0);
    std::uint32_t largest = 0;
    for_each_colour(bgr, block, [&](PackedColor color) {
        const std::uint32_t tally = ++tally_[hash_of(color, shift)];
        largest = std::max(largest, tally);
    });
    if (largest == 1) // every colour once: the first wins
        return pack_bgr(bgr.ptr<std::uint8_t>(block.tl.y) + 3 * block.tl.x);
    const std::uint32_t least = (largest + 1) / 2;
    prepare_table(pixels);
    for_each_colour(bgr, block, [&](PackedColor color) {
        if (tally_[hash_of(color, shift)] >= least)
            add(color, 1);
    });
    // Every colour counted as often as the winner was a candidate, so the
    // winner is the block's, unless it falls short of the bar: then a
    // colour under the bar may beat it, and all colours are counted.
    const Slot &best = most_frequent_slot();
    if (best.count >= least)
        return best.key;
    build(bgr, block);
    return most_frequent();
}

PackedColor average_colour(const cv::Mat &bgr, const RectPair &block)
{
    std::uint64_t sum[3] = {0, 0, 0};
    for (int y = block.tl.y; y < block.br.y; ++y) {
        const std::uint8_t *px = bgr.ptr<std::uint8_t>(y) + 3 * block.tl.x;
        for (int x = block.tl.x; x < block.br.x; ++x, px += 3) {
            sum[0] += px[0];
            sum[1] += px[1];
            sum[2] += px[2];
        }
    }
    const std::uint64_t count = static_cast<std::uint64_t>(block.br.x - block.tl.x)
                                * static_cast<std::uint64_t>(block.br.y - block.tl.y);
    const std::uint8_t mean[3] = {static_cast<std::uint8_t>(sum[0] / count), static_cast<std::uint8_t>(sum[1] / count),
                                  static_cast<std::uint8_t>(sum[2] / count)};
    return pack_bgr(mean);
}

BlockAlpha block_alpha(const cv::Mat &bgra, const RectPair &block)
{
    std::uint64_t sum = 0;
    std::size_t visible = 0;
    for (int y = block.tl.y; y < block.br.y; ++y) {
        const std::uint8_t *px = bgra.ptr<std::uint8_t>(y) + 4 * block.tl.x;
        for (int x = block.tl.x; x < block.br.x; ++x, px += 4) {
            sum += px[3];
            visible += px[3] > 0;
        }
    }
    const std::uint64_t count = static_cast<std::uint64_t>(std::max(0, block.br.x - block.tl.x))
                                * static_cast<std::uint64_t>(std::max(0, block.br.y - block.tl.y));
    return {static_cast<std::uint8_t>(count ? sum / count : 0), visible};
}

PackedColor average_visible_colour(const cv::Mat &bgra, const RectPair &block)
{
    std::uint64_t sum[3] = {0, 0, 0};
    std::uint64_t count = 0;
    for (int y = block.tl.y; y < block.br.y; ++y) {
        const std::uint8_t *px = bgra.ptr<std::uint8_t>(y) + 4 * block.tl.x;
        for (int x = block.tl.x; x < block.br.x; ++x, px += 4) {
            if (px[3] == 0)
                continue;
            sum[0] += px[0];
            sum[1] += px[1];
            sum[2] += px[2];
            ++count;
        }
    }
    if (count == 0)
        return 0;
    const std::uint8_t mean[3] = {static_cast<std::uint8_t>(sum[0] / count), static_cast<std::uint8_t>(sum[1] / count),
                                  static_cast<std::uint8_t>(sum[2] / count)};
    return pack_bgr(mean);
}

} // namespace vemora
