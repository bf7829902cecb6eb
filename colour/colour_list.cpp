// SPDX-License-Identifier: GPL-3.0-or-later
#include "colour/colour_list.h"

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

} // namespace

void ColourList::prepare_table(std::size_t pixels)
{
    // Only the slots the last block filled are emptied: a block of few
    // colours costs little however large the table has grown.
    for (const std::uint32_t slot : order_)
        table_[slot].key = kEmpty;
    order_.clear();
    int bits = 4;
    while ((std::size_t{1} << bits) < 2 * pixels && bits < kMaxTableBits)
        ++bits;
    const std::size_t size = std::size_t{1} << bits;
    if (size > table_.size())
        table_.resize(size, Slot{kEmpty, 0});
    mask_ = size - 1;
    shift_ = 64 - bits;
}

inline void ColourList::add(PackedColor color, std::uint32_t count)
{
    // Fibonacci hashing: the top bits of the product mix every channel.
    std::size_t slot = static_cast<std::size_t>((std::uint64_t{color} * 0x9E3779B97F4A7C15ull) >> shift_);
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

    for (int y = block.tl.y; y < block.br.y; ++y) {
        const std::uint8_t *px = bgr.ptr<std::uint8_t>(y) + 3 * block.tl.x;
        const std::uint8_t *const last = px + 3 * (cols - 1);
        // Runs of one colour are common in pictures; count them without hashing.
        PackedColor runColor = pack_bgr(px);
        std::uint32_t run = 0;
        for (; px < last; px += 3) {
            const PackedColor color = pack_bgr_loading_four(px);
            if (color == runColor) {
                ++run;
                continue;
            }
            add(runColor, run);
            runColor = color;
            run = 1;
        }
        // The row's last pixel may end the picture's memory: three loads.
        const PackedColor color = pack_bgr(last);
        if (color == runColor) {
            add(runColor, run + 1);
        } else {
            add(runColor, run);
            add(color, 1);
        }
    }
}

PackedColor ColourList::most_frequent() const
{
    // Strictly larger counts only: the colour seen first wins among equals.
    const Slot *best = &table_[order_.front()];
    for (const std::uint32_t slot : order_)
        if (table_[slot].count > best->count)
            best = &table_[slot];
    return best->key;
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
