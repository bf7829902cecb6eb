#include "net/net_parameters.h"

#include "net/net_generator.h"
#include "util/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace vemora {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Sides above this could push ring coordinates past the int range.
constexpr int kMaxPictureSide = 1 << 27;

std::string size_text(ImageSize size)
{
    return std::to_string(size.width) + " x " + std::to_string(size.height);
}

std::string check_detail_area(ImageSize size, const NetParameters &params)
{
    const int d = params.det_area_size;
    if (d < 0)
        return "The detail area size must be 0 or more pixels.";

    const int half = d / 2;
    const int shortSide = std::min(size.width, size.height);
    if (2 * static_cast<std::int64_t>(half) > shortSide)
        return "A detail area of " + std::to_string(d) + " pixels is larger than the " + size_text(size)
               + " picture. Choose a detail area size of at most " + std::to_string(shortSide) + ".";

    const Point c = params.center;
    const CentreRange allowed = allowed_centres(size, d);
    const bool fits = c.x >= allowed.x_min && c.x <= allowed.x_max && c.y >= allowed.y_min && c.y <= allowed.y_max;
    if (fits)
        return {};
    return "The detail area of " + std::to_string(d) + " pixels around the centre (" + std::to_string(c.x) + ", "
           + std::to_string(c.y) + ") does not fit inside the " + size_text(size) + " picture. For this size the centre x must lie between "
           + std::to_string(allowed.x_min) + " and " + std::to_string(allowed.x_max) + ", and y between "
           + std::to_string(allowed.y_min) + " and " + std::to_string(allowed.y_max) + ".";
}

std::string too_narrow_message(const NetParameters &params, int ring, double width)
{
    if (ring == 1)
        return "The first row must be at least 1 pixel wide.";
    const std::string row = "row " + std::to_string(ring);
    if (params.growth_type == GrowthType::Exponential)
        return "With the factor " + number_text(params.increment) + " the block width falls to "
               + number_text(width) + " pixels in " + row
               + " before the picture is covered. Use a factor of 1 or more.";
    return "With the increment " + number_text(params.increment) + " the block width falls to "
           + number_text(width) + " pixels in " + row
           + " before the picture is covered. Use an increment above 0.";
}

// The net stops at its layer limit before the picture is covered: count
// the rings it would need by walking on without the limit.
std::string uncovered_message(const Net &limited, const NetParameters &params)
{
    Net net = limited;
    net.layer_to_put = static_cast<int>(std::min<std::int64_t>(kMaxRingsCounted, std::numeric_limits<int>::max()));
    RingWalk walk(net);
    while (walk.next() && walk.width().p >= 1 && walk.width().p <= kMaxBlockWidth) {
    }
    const std::string needed = walk.covers_picture() ? with_thousands(walk.ring()) : "more than " + with_thousands(walk.ring());
    return "This net would need " + needed + " rows to cover the picture, more than the " + with_thousands(params.layer_to_put)
           + " rows a net may have. Use a wider first row, a faster growth or a larger detail area.";
}

} // namespace

CentreRange allowed_centres(ImageSize size, int det_area_size)
{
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
    return digits >= 1 && points <= 1;
}

double parse_decimal_number(const std::string &text)
{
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
    const int whole = truncate_to_int(increment);
    return whole == 0 ? 1.0 : static_cast<double>(whole);
}

void configure_net(Net &net, const NetParameters &params)
{
    net.center = params.center;
    net.det_area_size = params.det_area_size;
    net.layer_to_put = params.layer_to_put;
    net.pixel_size_incrementor = effective_increment(params.growth_type, params.increment);
    if (params.first_row)
        net.first_layer_pixel_size = *params.first_row;
    net.growth_type = params.growth_type;
}

std::string validate_net_parameters(ImageSize size, const NetParameters &params, NetPlan *planOut)
{
    if (size.width < 1 || size.height < 1)
        return "The picture has no pixels.";
    if (size.width > kMaxPictureSide || size.height > kMaxPictureSide)
        return "Pictures more than " + with_thousands(kMaxPictureSide) + " pixels long on one side are not supported.";
    if (std::string message = check_detail_area(size, params); !message.empty())
        return message;
    if (!std::isfinite(params.increment))
        return "The increment is out of range: it is too large to be read as a number.";

    // Walk the rings as the net will, tracking only corners and widths.
    Net net(size);
    configure_net(net, params);
    net.create_detail_area_center();
    const RectPair detail = net.rect_layer_info.front().rect_list.front();

    NetPlan plan;
    plan.detail_pixels = static_cast<std::int64_t>(detail.br.x - detail.tl.x) * (detail.br.y - detail.tl.y);
    RingWalk walk(net);
    while (walk.next()) {
        const BlockWidth width = walk.width();
        if (width.p < 1)
            return too_narrow_message(params, walk.ring(), width.pf);
        if (width.p > kMaxBlockWidth)
            return "The block width grows past " + with_thousands(kMaxBlockWidth) + " pixels in row "
                   + std::to_string(walk.ring()) + ". Use a smaller first row or a slower growth.";
        plan.blocks += net.count_ring_blocks(walk.inner_corners(), walk.inner_side(), width.p);
    }
    plan.rings = walk.ring();
    plan.covers_picture = walk.covers_picture();
    if (!plan.covers_picture)
        return uncovered_message(net, params);
    const std::int64_t rectangles = plan.blocks + plan.detail_pixels;
    if (rectangles > kMaxSvgElements)
        return "This net would need " + with_thousands(rectangles) + " rectangles (" + with_thousands(plan.blocks)
               + " blocks and " + with_thousands(plan.detail_pixels) + " detail-area pixels), more than the "
               + with_thousands(kMaxSvgElements) + " a mosaic may have: its SVG alone would take about "
               + with_thousands(rectangles * kSvgBytesPerRectangle / 1'000'000'000 + 1)
               + " GB. Use a wider first row, a faster growth or a smaller detail area.";
    if (planOut)
        *planOut = plan;
    return {};
}

} // namespace vemora
