// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/net_parameters.h"

#include "net/net_generator.h"
#include "util/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace vemora {

namespace {

// Reads typed numbers, applies the defaults and growth rules, and decides before a run whether a
// net can be built. validate_net_parameters checks the picture size, the detail area and the
// increment, then configures a trial net and walks its rings, counting blocks without building
// them. It returns the plan, or the first problem met with the values its message quotes.
// configure_net sets up the trial net just as it does the real one, so both follow the same
// widths.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Sides above this could push ring coordinates past the int range.
constexpr int kMaxPictureSide = 1 << 27;

std::string size_text(ImageSize size)
{
    return std::to_string(size.width) + " x " + std::to_string(size.height);
}

using std::to_string;

// A saturated value is quoted as it was typed.
std::string as_typed(int value, const std::string &typed)
{
    // A value of 2147483647 may stand for a longer number such as 99999999999, so the typed digits
    // are preferred when there are any.
    return value == std::numeric_limits<int>::max() && !typed.empty() ? typed : to_string(value);
}

std::optional<Problem> detail_area_problem(ImageSize size, const NetParameters &params)
{
    const int d = params.det_area_size;
    if (d < 0)
        return Problem{ProblemCode::DetailNegative, {}};

    const int half = d / 2;
    const int shortSide = std::min(size.width, size.height);
    // Compares twice the truncated half, not d: with a shorter side of 80, d = 81 gives 80 and
    // passes, while d = 82 gives 82 and is refused. Past this check the range of centres is never
    // empty.
    if (2 * static_cast<std::int64_t>(half) > shortSide)
        return Problem{ProblemCode::DetailTooLarge,
                       {as_typed(d, params.typed.detail), size_text(size), to_string(shortSide)}};

    const Point c = params.center;
    const CentreRange allowed = allowed_centres(size, d);
    const bool fits = c.x >= allowed.x_min && c.x <= allowed.x_max && c.y >= allowed.y_min && c.y <= allowed.y_max;
    if (fits)
        return std::nullopt;
    return Problem{ProblemCode::DetailOutside,
                   {as_typed(d, params.typed.detail), as_typed(c.x, params.typed.x), as_typed(c.y, params.typed.y),
                    size_text(size), to_string(allowed.x_min),
                    to_string(allowed.x_max), to_string(allowed.y_min), to_string(allowed.y_max)}};
}

Problem too_narrow(const NetParameters &params, int ring, double width)
{
    // The first ring's width is the first row as given; a later one results from growth, so there
    // the increment is named along with the ring it fails at.
    if (ring == 1)
        return {ProblemCode::FirstRowTooNarrow, {}};
    const ProblemCode code = params.growth_type == GrowthType::Exponential ? ProblemCode::FactorNarrowsBlocks
                                                                           : ProblemCode::IncrementNarrowsBlocks;
    return {code, {number_text(params.increment), number_text(width), to_string(ring)}};
}

// The net stops at its layer limit before the picture is covered: count
// the rings it would need by walking on without the limit.
Problem uncovered(const Net &limited, const NetParameters &params)
{
    // A copy, because the walk reads the limit from its net and the caller's net must keep its
    // own.
    Net net = limited;
    net.layer_to_put = static_cast<int>(std::min<std::int64_t>(kMaxRingsCounted, std::numeric_limits<int>::max()));
    RingWalk walk(net);
    // Also ends when a width leaves the accepted range; the picture is then not covered, and the
    // count reached is reported as a lower bound.
    while (walk.next() && walk.width().p >= 1 && walk.width().p <= kMaxBlockWidth) {
    }
    return {walk.covers_picture() ? ProblemCode::TooManyRows : ProblemCode::TooManyRowsAtLeast,
            {with_thousands(walk.ring()), with_thousands(params.layer_to_put)}};
}

} // namespace

CentreRange allowed_centres(ImageSize size, int det_area_size)
{
    // A negative side counts as 0, which allows centres from 0 to the full side.
    const int half = std::max(0, det_area_size / 2);
    return {half, size.width - half, half, size.height - half};
}

bool is_all_digits(const std::string &text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), is_digit);
}

bool is_decimal_number(const std::string &text)
{
    std::size_t i = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    int digits = 0, points = 0;
    for (; i < text.size(); ++i) {
        if (is_digit(text[i]))
            ++digits;
        else if (text[i] == '.')
            ++points;
        else
            return false;
    }
    // Refuses a lone sign or point, but takes "5." and "-.5".
    return digits >= 1 && points <= 1;
}

double parse_decimal_number(const std::string &text)
{
    // Also keeps out "inf", "nan" and exponents, which from_chars would accept, and ensures that
    // front() below has a character to read.
    if (!is_decimal_number(text))
        return 0.0;
    // from_chars takes no plus sign, and neither sign when the point comes first.
    const bool hasSign = text.front() == '+' || text.front() == '-';
    const std::string magnitude = hasSign ? text.substr(1) : text;
    double value = 0.0;
    const auto [end, error] = std::from_chars(magnitude.data(), magnitude.data() + magnitude.size(), value);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        // from_chars leaves the value alone on overflow and underflow alike:
        // tell them apart by the digits before the point.
        const bool large = magnitude.find_first_of("123456789") < magnitude.find('.');
        value = large ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return text.front() == '-' ? -value : value;
}

std::optional<int> parse_all_digits(const std::string &text)
{
    if (!is_all_digits(text))
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        value = value * 10 + (c - '0');
        // Tested after each digit, so the 64-bit value never grows past about ten times the int
        // range, however long the text: "2147483648" returns 2147483647.
        if (value > std::numeric_limits<int>::max())
            return std::numeric_limits<int>::max();
    }
    return static_cast<int>(value);
}

std::optional<int> first_row_from_text(const std::string &text) { return parse_all_digits(text); }

double effective_increment(GrowthType growth_type, double increment)
{
    if (growth_type == GrowthType::Exponential)
        return increment;
    // 2.9 gives 2, 0.5 and -0.5 give 1, and -3.7 stays negative as -3.
    const int whole = truncate_to_int(increment);
    return whole == 0 ? 1.0 : static_cast<double>(whole);
}

double default_increment(GrowthType growth_type)
{
    return growth_type == GrowthType::Linear ? kDefaultLinearIncrement : kDefaultFactor;
}

int default_detail_size(ImageSize size)
{
    return std::min(size.width, size.height) / 10;
}

Point middle_of(ImageSize size)
{
    return {size.width / 2, size.height / 2};
}

void configure_net(Net &net, const NetParameters &params)
{
    net.center = params.center;
    net.det_area_size = params.det_area_size;
    net.layer_to_put = params.layer_to_put;
    net.pixel_size_incrementor = effective_increment(params.growth_type, params.increment);
    // The net copied its first width at construction, so the increment assigned above does not
    // change it, and an absent first row leaves that default.
    if (params.first_row)
        net.first_layer_pixel_size = *params.first_row;
    net.growth_type = params.growth_type;
}

Result<NetPlan> validate_net_parameters(ImageSize size, const NetParameters &params)
{
    if (size.width < 1 || size.height < 1)
        return Problem{ProblemCode::NoPixels, {}};
    if (size.width > kMaxPictureSide || size.height > kMaxPictureSide)
        return Problem{ProblemCode::SideTooLong, {with_thousands(kMaxPictureSide)}};
    if (std::optional<Problem> problem = detail_area_problem(size, params))
        return *std::move(problem);
    // A number too large for a double arrives here as an infinity.
    if (!std::isfinite(params.increment))
        return Problem{ProblemCode::IncrementUnreadable, {}};

    // Walk the rings as the net will, tracking only corners and widths.
    Net net(size);
    configure_net(net, params);
    // Must come before the walk, which starts from layer 0.
    net.create_detail_area_center();
    const RectPair detail = net.rect_layer_info.front().rect_list.front();

    NetPlan plan;
    // Widened before multiplying, as the product of two long sides can pass the int range.
    plan.detail_pixels = static_cast<std::int64_t>(detail.br.x - detail.tl.x) * (detail.br.y - detail.tl.y);
    RingWalk walk(net);
    while (walk.next()) {
        const BlockWidth width = walk.width();
        // Both width checks come before the count, so count_ring_blocks only gets widths from 1 to
        // kMaxBlockWidth.
        if (width.p < 1)
            return too_narrow(params, walk.ring(), width.pf);
        if (width.p > kMaxBlockWidth)
            return Problem{ProblemCode::BlocksTooWide, {with_thousands(kMaxBlockWidth), to_string(walk.ring())}};
        plan.blocks += net.count_ring_blocks(walk.inner_corners(), walk.inner_side(), width.p);
    }
    plan.rings = walk.ring();
    plan.covers_picture = walk.covers_picture();
    // A net cut off by its layer limit is refused before its rectangles are judged, since its
    // block count is incomplete.
    if (!plan.covers_picture)
        return uncovered(net, params);
    const std::int64_t rectangles = plan.blocks + plan.detail_pixels;
    if (rectangles > kMaxSvgElements)
        return Problem{ProblemCode::TooManyRectangles,
                       {with_thousands(rectangles), with_thousands(plan.blocks), with_thousands(plan.detail_pixels),
                        with_thousands(kMaxSvgElements),
                        with_thousands(rectangles * kSvgBytesPerRectangle / 1'000'000'000 + 1)}};
    return plan;
}

} // namespace vemora
