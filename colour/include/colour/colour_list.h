// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "net/geometry.h"

#include <opencv2/core/mat.hpp>

#include <cstdint>
#include <vector>

namespace vemora {

// A colour packed as 0x00RRGGBB.
using PackedColor = std::uint32_t;

inline PackedColor pack_bgr(const std::uint8_t *bgr)
{
    return (PackedColor{bgr[2]} << 16) | (PackedColor{bgr[1]} << 8) | PackedColor{bgr[0]};
}
inline std::uint8_t red_of(PackedColor c) { return static_cast<std::uint8_t>(c >> 16); }
inline std::uint8_t green_of(PackedColor c) { return static_cast<std::uint8_t>(c >> 8); }
inline std::uint8_t blue_of(PackedColor c) { return static_cast<std::uint8_t>(c); }

struct ColourEntry {
    PackedColor color;
    std::uint32_t count;
};

// The distinct colours of one block with their pixel counts, listed in the
// order in which each colour first appears, row by row. One list is reused
// for every block: its open-addressing table keeps its memory, a block
// uses only a prefix sized to its pixel count, so small blocks stay in
// cache however large an earlier block was, and only the slots it filled
// are emptied for the next.
class ColourList {
public:
    // Fills the list from the pixels of an 8-bit BGR picture under the block
    // (columns x1..x2-1, rows y1..y2-1).
    void build(const cv::Mat &bgr, const RectPair &block);

    // How many distinct colours the block has, and the k-th of them in
    // the order of first appearance.
    std::size_t size() const { return order_.size(); }
    ColourEntry entry(std::size_t k) const
    {
        const Slot &slot = table_[order_[k]];
        return {slot.key, slot.count};
    }

    // The same from an 8-bit BGRA picture, of the pixels whose alpha is
    // above 0 alone (a hidden pixel's colour is whatever the file stored).
    void build_visible(const cv::Mat &bgra, const RectPair &block);

    // The colour with the largest count; among equal counts, the one that
    // appeared first. The list must not be empty.
    PackedColor most_frequent() const;

    // The same colour as build() then most_frequent() give for a block of
    // at least one pixel, found without listing every colour. The list is
    // left in an unspecified state.
    PackedColor most_frequent_in(const cv::Mat &bgr, const RectPair &block);

private:
    // Key and count side by side: one probe touches one cache line.
    struct Slot {
        PackedColor key;
        std::uint32_t count;
    };

    void prepare_table(std::size_t pixels);
    void add(PackedColor color, std::uint32_t count);
    const Slot &most_frequent_slot() const;

    std::vector<Slot> table_;
    std::vector<std::uint32_t> order_; // the slot of each colour, first seen first
    std::vector<std::uint32_t> tally_; // most_frequent_in's pixels per hash bucket
    std::size_t mask_ = 0;
    int shift_ = 64;
};

// Channel means over the block, each truncated toward zero.
PackedColor average_colour(const cv::Mat &bgr, const RectPair &block);

// What the alpha of an 8-bit BGRA block says: its mean alpha over every
// pixel, truncated toward zero, and how many of its pixels can be seen
// (alpha above 0).
struct BlockAlpha {
    std::uint8_t mean = 0;
    std::size_t visible = 0;
};
BlockAlpha block_alpha(const cv::Mat &bgra, const RectPair &block);

// Channel means over the block's pixels whose alpha is above 0, each
// truncated toward zero; the block must have one.
PackedColor average_visible_colour(const cv::Mat &bgra, const RectPair &block);

} // namespace vemora
