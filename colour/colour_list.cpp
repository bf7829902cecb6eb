// SPDX-License-Identifier: GPL-3.0-or-later
#include "colour/colour_list.h"

#include <algorithm>

namespace vemora {

namespace {

// At most 2^24 colours exist, so the table never needs more than 2^25 slots.
constexpr int kMaxTableBits = 25;
// No packed colour uses the top byte, so this key marks an empty slot.
constexpr PackedColor kEmpty = 0xFFFFFFFFu;

} // namespace

void ColourList::prepare_table(std::size_t pixels)
{
    int bits = 4;
    while ((std::size_t{1} << bits) < 2 * pixels && bits < kMaxTableBits)
        ++bits;
    const std::size_t size = std::size_t{1} << bits;
    if (size > table_.size())
        table_.resize(size);
    std::fill_n(table_.begin(), size, Slot{kEmpty, 0});
    mask_ = size - 1;
    shift_ = 64 - bits;
}

void ColourList::add(PackedColor color, std::uint32_t count)
{
    // Fibonacci hashing: the top bits of the product mix every channel.
    std::size_t slot = static_cast<std::size_t>((std::uint64_t{color} * 0x9E3779B97F4A7C15ull) >> shift_);
    while (table_[slot].key != kEmpty) {
        if (table_[slot].key == color) {
            entries_[table_[slot].entry].count += count;
            return;
        }
        slot = (slot + 1) & mask_;
    }
    table_[slot] = {color, static_cast<std::uint32_t>(entries_.size())};
    entries_.push_back({color, count});
}

void ColourList::build(const cv::Mat &bgr, const RectPair &block)
{
    entries_.clear();
    const int cols = block.br.x - block.tl.x;
    const int rows = block.br.y - block.tl.y;
    if (cols <= 0 || rows <= 0)
        return;
    prepare_table(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows));

    for (int y = block.tl.y; y < block.br.y; ++y) {
        const std::uint8_t *px = bgr.ptr<std::uint8_t>(y) + 3 * block.tl.x;
        // Runs of one colour are common in pictures; count them without hashing.
        PackedColor runColor = pack_bgr(px);
        std::uint32_t run = 0;
        for (int x = 0; x < cols; ++x, px += 3) {
            const PackedColor color = pack_bgr(px);
            if (color == runColor) {
                ++run;
                continue;
            }
            add(runColor, run);
            runColor = color;
            run = 1;
        }
        add(runColor, run);
    }
}

PackedColor ColourList::most_frequent() const
{
    // max_element keeps the first of equal maxima: the colour seen first wins.
    return std::max_element(entries_.begin(), entries_.end(),
                            [](const ColourEntry &a, const ColourEntry &b) { return a.count < b.count; })
        ->color;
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

} // namespace vemora
