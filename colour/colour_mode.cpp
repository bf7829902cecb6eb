// SPDX-License-Identifier: GPL-3.0-or-later
#include "colour/colour_mode.h"

#include "util/text_match.h"

namespace vemora {

namespace {

// Adding a constant, xoring in a right shift and multiplying by an odd number can each be undone,
// so two different inputs never give the same output. The sums wrap modulo 2^64, as unsigned
// arithmetic allows.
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
    // The block number is scrambled before the xor: with a plain xor, seed 1 with block 2 and seed
    // 2 with block 1 would both give 3 and so the same draw.
    const std::uint64_t r = splitmix64(seed ^ splitmix64(blockNumber));
    // The high half of the 128-bit product is r * count / 2^64, which stays below count: for count
    // 3, r = 2^63 gives 1. A count of 0 gives 0, which is no valid index, so callers need a list
    // that is not empty.
    return static_cast<std::size_t>((static_cast<UInt128>(r) * count) >> 64);
}

PackedColor most_frequent(const cv::Mat &bgr, const RectPair &block, ColourList &list, std::uint64_t, std::uint64_t)
{
    return list.most_frequent_in(bgr, block);
}

PackedColor random_colour(const cv::Mat &bgr, const RectPair &block, ColourList &list, std::uint64_t seed,
                          std::uint64_t blockNumber)
{
    list.build(bgr, block);
    // The draw is among distinct colours, not pixels: in a block of 99 red pixels and 1 blue one,
    // both colours are equally likely.
    return list.entry(uniform_index(seed, blockNumber, list.size())).color;
}

PackedColor average(const cv::Mat &bgr, const RectPair &block, ColourList &, std::uint64_t, std::uint64_t)
{
    return average_colour(bgr, block);
}

PackedColor most_frequent_visible(const cv::Mat &bgra, const RectPair &block, ColourList &list, std::uint64_t,
                                  std::uint64_t)
{
    list.build_visible(bgra, block);
    // Needs the list just built to hold a colour, hence a block with at least one visible pixel.
    return list.most_frequent();
}

PackedColor random_visible(const cv::Mat &bgra, const RectPair &block, ColourList &list, std::uint64_t seed,
                           std::uint64_t blockNumber)
{
    list.build_visible(bgra, block);
    return list.entry(uniform_index(seed, blockNumber, list.size())).color;
}

PackedColor average_visible(const cv::Mat &bgra, const RectPair &block, ColourList &, std::uint64_t, std::uint64_t)
{
    return average_visible_colour(bgra, block);
}

// The window's translations know the captions by this mark (context
// "MainWindow"); defined as Qt defines it, so that the core includes no Qt.
#define QT_TRANSLATE_NOOP(scope, x) x

const std::vector<ColourModeRow> kRows{
    {ColourMode::MaxColor, "MaxColor", "most frequent", QT_TRANSLATE_NOOP("MainWindow", "Most Frequently"),
     "radio_most_frequent", most_frequent, most_frequent_visible},
    {ColourMode::Random, "Random", "", QT_TRANSLATE_NOOP("MainWindow", "Random"), "radio_random", random_colour,
     random_visible},
    {ColourMode::Average, "Average", "", QT_TRANSLATE_NOOP("MainWindow", "Average"), "radio_average", average,
     average_visible},
};

#undef QT_TRANSLATE_NOOP

} // namespace

const std::vector<ColourModeRow> &colour_mode_rows() { return kRows; }

// Searches by mode instead of indexing, so the rows need not follow the enum's order.
const ColourModeRow &colour_mode_row(ColourMode mode)
{
    for (const ColourModeRow &row : kRows)
        if (row.mode == mode)
            return row;
    return kRows.front(); // every mode has a row
}

std::optional<ColourMode> colour_mode_from_text(std::string_view text)
{
    // Only the name counts: the note "most frequent" finds no mode.
    for (const ColourModeRow &row : kRows)
        if (equals_ignoring_case(text, row.name))
            return row.mode;
    return std::nullopt;
}

std::string colour_mode_names(bool withNotes)
{
    std::string names;
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        // The first test comes before the last-row test, so a single row would get no " or ".
        names += i == 0 ? "" : i + 1 == kRows.size() ? " or " : ", ";
        names += kRows[i].name;
        if (withNotes && !kRows[i].note.empty())
            names += " (" + std::string(kRows[i].note) + ")";
    }
    return names;
}

} // namespace vemora
