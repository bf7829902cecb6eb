// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "net/geometry.h"
#include "net/growth_type.h"
#include "util/problem.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vemora {

class Net;

// The parameters a conversion takes, as the window's fields or the batch
// program's options give them, before the growth rules are applied.
struct NetParameters {
    Point center;
    int det_area_size = 0;
    double increment = 2.0;               // linear increment or exponential factor, as typed
    std::optional<int> first_row;         // absent: the net keeps its default width of 2
    GrowthType growth_type = GrowthType::Exponential;
    int layer_to_put = 99999;
    // The centre and the detail size as typed, where a front has the text:
    // a value past the int range is held above as the largest int, and a
    // refusal quotes these digits instead of that number.
    struct Typed {
        std::string x, y, detail;
    } typed;
};

// A text of at least one character, all 0-9: no sign, blank or point.
bool is_all_digits(const std::string &text);
// An optional sign, digits and at most one point, with at least one digit.
bool is_decimal_number(const std::string &text);
// The value of a decimal-number text, read with the point as separator
// whatever the locale; 0 for any other text. A number too large for a
// double reads as an infinity of its sign, which the parameter check
// refuses as out of range.
double parse_decimal_number(const std::string &text);
// The value of an all-digits text, saturating at the int range; nullopt otherwise.
std::optional<int> parse_all_digits(const std::string &text);
// The first-row field: its value when it is all digits, otherwise absent.
std::optional<int> first_row_from_text(const std::string &text);

// Linear growth adds whole pixels: the increment is truncated toward zero and
// 0 becomes 1. An exponential factor is kept as it is.
double effective_increment(GrowthType growth_type, double increment);

// What a conversion takes for a parameter nobody gave: the batch program
// uses these for a missing option, the window for an empty field.
constexpr double kDefaultFactor = 1.08;          // exponential growth per ring
constexpr double kDefaultLinearIncrement = 2.0;  // linear growth per ring, in pixels
constexpr int kDefaultFirstRow = 2;              // block width of the first ring
double default_increment(GrowthType growth_type);
// A tenth of the picture's shorter side.
int default_detail_size(ImageSize size);
Point middle_of(ImageSize size);

// Assigns the parameters to a freshly constructed net, as the run does before createNet.
void configure_net(Net &net, const NetParameters &params);

// Largest block width accepted; keeps every corner coordinate inside int.
constexpr int kMaxBlockWidth = 1 << 28;

// Largest number of SVG rectangles (blocks plus detail-area pixels) a run
// may produce. Each takes about 70 bytes of SVG and 16 bytes of memory; a
// 4096 x 4096 picture in blocks of one pixel (16.8 million) writes a 1.2 GB
// SVG in about a minute, so the limit lets every picture up to that size be
// converted at the finest net and refuses nets beyond it up front.
constexpr std::int64_t kMaxSvgElements = 20'000'000;
constexpr std::int64_t kSvgBytesPerRectangle = 70;

// What a dry run of the ring loop finds, without building any block.
struct NetPlan {
    int rings = 0;                    // rings the loop builds
    std::int64_t blocks = 0;          // blocks kept inside the picture
    std::int64_t detail_pixels = 0;   // pixels copied from the detail area
    bool covers_picture = false;      // ended by the stop rule, not the layer limit
};

// The most rings the parameter check follows past the layer limit to say
// how many a net would need; every ring widens the net by at least two
// pixels, so this reaches past the longest side the net allows.
constexpr std::int64_t kMaxRingsCounted = std::int64_t{1} << 27;

// The centres at which a detail area of side d lies inside the picture:
// truncation toward zero lets an odd side sit half a pixel past the border,
// so they run from d div 2 to side - d div 2 on each axis. Empty on an axis
// shorter than the detail area (min > max).
struct CentreRange {
    int x_min = 0, x_max = 0, y_min = 0, y_max = 0;
};
CentreRange allowed_centres(ImageSize size, int det_area_size);

// Checks that a net with these parameters stays within the limits the ring
// construction relies on: its plan when it does, otherwise the problem,
// whose message names what to change.
Result<NetPlan> validate_net_parameters(ImageSize size, const NetParameters &params);

} // namespace vemora
