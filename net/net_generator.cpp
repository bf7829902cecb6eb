// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/net_generator.h"

#include "util/host_window.h"
#include "util/large_picture.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vemora {

namespace {

// Lays out rings of square blocks around a central detail square. The detail square becomes layer
// 0, and each ring adds four corner blocks and four side strips, one block width deep, around the
// square before it. RingWalk carries corners, side length and block width from ring to ring and
// starts from layer 0, so create_detail_area_center has to run before a walk begins. Laying blocks
// and counting them share the same walk and ring layout, so a count made beforehand matches what
// is laid. Ring corners and strip positions are computed in 64 bits and saturate when narrowed to
// int.
std::int64_t floor_div(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    // Integer division truncates toward zero, which is one too high for a negative inexact
    // quotient: -7 / 2 gives -3 and is lowered to -4, while -8 / 2 stays -4.
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Rounding the negated value down rounds the original up: for 7 and 2, floor_div(-7, 2) is -4, so
// the result is 4.
std::int64_t ceil_div(std::int64_t a, std::int64_t b) { return -floor_div(-a, b); }

int clamp_to_int(std::int64_t v)
{
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

int truncate_to_int(double value)
{
    // Casting NaN or an out-of-range double to int is undefined behaviour, so NaN becomes 0 and
    // both ends, infinities included, saturate before the cast is reached.
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value); // truncates toward zero
}

BlockWidth next_block_width(bool isFirstLayer, GrowthType growth_type, int first_layer_pixel_size,
                            double pixel_size_incrementor, int prev_width_int, double prev_width_float)
{
    const bool exponential = growth_type == GrowthType::Exponential;
    if (exponential) {
        // The unrounded width is carried on so that fractions add up. From 3 with factor 1.5 the
        // widths run 3, 4.5, 6.75, 10.125 and give 3, 4, 6, 10; multiplying the truncated widths
        // would give 9 for the fourth.
        const double pf = isFirstLayer ? static_cast<double>(first_layer_pixel_size)
                                       : prev_width_float * pixel_size_incrementor;
        return {truncate_to_int(pf), pf};
    }
    // Linear growth drops the increment's fraction before adding, so width 4 with increment 2.9
    // becomes 6. A negative increment shrinks the blocks, and a sum beyond int saturates.
    const int p = isFirstLayer ? first_layer_pixel_size
                               : clamp_to_int(static_cast<std::int64_t>(prev_width_int)
                                              + truncate_to_int(pixel_size_incrementor));
    return {p, static_cast<double>(p)};
}

// Members are initialised in declaration order, so pixel_size_incrementor has to be declared
// before first_layer_pixel_size. Changing the incrementor later does not update the first width.
Net::Net(ImageSize size_)
    : size(size_)
    , first_layer_pixel_size(truncate_to_int(pixel_size_incrementor))
{
}

void Net::createNet(HostWindow &uiObject)
{
    // The picture comes first because both later steps draw into it when it exists; layer 0 comes
    // next because the ring walk reads it.
    netImg = make_zeroed_picture(size.height, size.width, CV_8UC1);
    create_detail_area_center();
    generate_rect_layers(uiObject);
}

void Net::create_detail_area_center()
{
    // The half is kept as a double so an odd size straddles the centre: size 5 at centre 10 gives
    // 7.5 and 12.5, truncated to 7 and 12, still 5 apart.
    const double h = det_area_size / 2.0;
    const int x1 = truncate_to_int(center.x - h);
    const int x2 = truncate_to_int(center.x + h);
    const int y1 = truncate_to_int(center.y - h);
    const int y2 = truncate_to_int(center.y + h);

    detail_area_info = {{x1, y1}, {x2, y2}};

    LayerRecord layer0;
    // Clockwise from the top-left. The ring functions index corners by this order: 0 top-left, 1
    // top-right, 2 bottom-right, 3 bottom-left.
    layer0.outer_rect_corners = {Point{x1, y1}, Point{x2, y1}, Point{x2, y2}, Point{x1, y2}};
    layer0.sq_size = det_area_size;
    layer0.rect_list = {RectPair{{x1, y1}, {x2, y2}}};
    // A starting value for the walk; the first ring takes its width from first_layer_pixel_size
    // and ignores this one.
    layer0.pixel_width_int = 1;
    layer0.pixel_width_float = 1.0;
    // Clearing drops the rings of an earlier run and keeps the detail square at the front, where
    // RingWalk looks for it.
    rect_layer_info.clear();
    rect_layer_info.push_back(std::move(layer0));

    // The picture is empty when just the geometry is wanted, as during parameter validation.
    if (!netImg.empty())
        cv::rectangle(netImg, cv::Point(x1, y1), cv::Point(x2, y2), cv::Scalar(255), cv::FILLED);
}

void Net::generate_rect_layers(HostWindow &uiObject)
{
    // A dry walk finds the number of rings first, so that progress can be reported against a known
    // total.
    const int total = planned_rings();
    RingWalk walk(*this);
    while (walk.next()) {
        stop_if_cancelled(uiObject);
        layer_rect_generator(walk);
        uiObject.set_net_progress(walk.ring(), total);
    }
}

int Net::planned_rings() const
{
    RingWalk walk(*this);
    while (walk.next()) {
    }
    // After next() has returned false, ring() still holds the number of rings stepped through. No
    // blocks are built on the way.
    return walk.ring();
}

void Net::layer_rect_generator(const RingWalk &walk)
{
    const int p = walk.width().p;
    // Blocks are built outward from the inner square, using the width of the ring the walk has
    // just stepped to. They come back already clipped to the picture.
    std::vector<RectPair> kept = ring_blocks(walk.inner_corners(), walk.inner_side(), p);
    if (!netImg.empty()) {
        for (const RectPair &block : kept)
            cv::rectangle(netImg, cv::Point(block.tl.x, block.tl.y), cv::Point(block.br.x, block.br.y),
                          cv::Scalar(255), 1);
    }

    LayerRecord record;
    // Unlike the blocks, the recorded corners are not clipped and may lie outside the picture.
    record.outer_rect_corners = walk.outer_corners();
    record.sq_size = walk.outer_side();
    record.rect_list = std::move(kept);
    record.pixel_width_int = p;
    record.pixel_width_float = walk.width().pf;
    rect_layer_info.push_back(std::move(record));
}

RingWalk::RingWalk(const Net &net)
    : net_(net)
{
    // The detail square acts as the outer edge from which the first ring grows. The net must
    // already hold layer 0, since front() on an empty vector is undefined.
    const LayerRecord &layer0 = net.rect_layer_info.front();
    outerCorners_ = layer0.outer_rect_corners;
    outerSide_ = layer0.sq_size;
    width_ = {layer0.pixel_width_int, layer0.pixel_width_float};
}

bool RingWalk::next()
{
    if (ended_ || ring_ >= net_.layer_to_put) {
        ended_ = true;
        return false;
    }
    // The last outer square becomes the new inner one; this has to happen before the outer values
    // are overwritten below.
    innerCorners_ = outerCorners_;
    innerSide_ = outerSide_;
    width_ = next_block_width(ring_ == 0, net_.growth_type, net_.first_layer_pixel_size, net_.pixel_size_incrementor,
                              width_.p, width_.pf);
    outerCorners_ = net_.getFourCornersNewLayer(innerCorners_, width_.p).corners;
    // One block width is added at both ends of the side: inner side 100 with width 8 gives 116.
    outerSide_ = innerSide_ + 2 * static_cast<std::int64_t>(width_.p);
    ++ring_;
    // The counter moves only when all four corners are outside the picture, and the walk ends at
    // the second such ring. Ending at the layer limit without that second signal leaves covers_
    // false.
    if (!net_.check_if_to_stop_layer(outerCorners_) && ++stopSignals_ == 2) {
        covers_ = true;
        ended_ = true; // this ring is still laid; the loop ends after it
    }
    return true;
}

// One side strip: n full blocks and an r-long remainder along the side.
// Only the blocks jFirst..jEnd-1 can overlap the picture; the others would
// be culled, so they are never built and a long strip far outside costs
// nothing. The kept blocks and their order are those of building every
// candidate and culling.
struct Net::StripRange {
    bool horizontal = true;
    bool beside = false; // the whole strip lies beside the picture
    // along is the strip's start on its own axis and across its start at right angles to it; S is
    // the inner side and p the block width.
    std::int64_t along = 0, across = 0, p = 1, S = 0, n = 0, r = 0, jFirst = 0, jEnd = 0;

    RectPair block(std::int64_t from, std::int64_t to) const
    {
        const int a1 = clamp_to_int(from), a2 = clamp_to_int(to);
        const int c1 = clamp_to_int(across), c2 = clamp_to_int(across + p);
        return horizontal ? RectPair{{a1, c1}, {a2, c2}} : RectPair{{c1, a1}, {c2, a2}};
    }
    RectPair full_block(std::int64_t j) const { return block(along + j * p, along + (j + 1) * p); }
    // Fills what the full blocks leave over: S = 103 and p = 10 give n = 10 and r = 3, so this
    // block runs from 100 to 103 past the start.
    RectPair remainder_block() const { return block(along + n * p, along + S); }
};

Net::StripRange Net::strip_range(Point start, bool horizontal, int p, std::int64_t S) const
{
    StripRange strip;
    strip.horizontal = horizontal;
    strip.p = p;
    strip.S = S;
    // p must be at least 1, because it is a divisor here and below; validation checks the width
    // before it counts blocks.
    strip.n = S / p;
    strip.r = S % p;
    strip.along = horizontal ? start.x : start.y;
    strip.across = horizontal ? start.y : start.x;
    const std::int64_t alongLimit = horizontal ? size.width : size.height;
    const std::int64_t acrossLimit = horizontal ? size.height : size.width;
    // Touching an edge counts as outside, the same rule correct_point_out_ofimgsize applies.
    strip.beside = strip.across + p <= 0 || strip.across >= acrossLimit;
    // The first block whose far end lies past 0, and below it the end of those that start before
    // the limit. With along = -25, p = 10 and limit 100, jFirst is 2 (block -5 to 5) and jEnd is
    // 13 (block 12 spans 95 to 105), if n allows.
    strip.jFirst = std::max<std::int64_t>(0, floor_div(-strip.along, p));
    strip.jEnd = std::min<std::int64_t>(strip.n, ceil_div(alongLimit - strip.along, p));
    return strip;
}

// One ring's candidate blocks in construction order: the four corner
// blocks, then the top, right, bottom and left strips.
struct Net::RingLayout {
    std::array<RectPair, 4> corners;
    std::array<StripRange, 4> strips;
};

Net::RingLayout Net::ring_layout(const Corners &prevCorners, std::int64_t S, int p) const
{
    const NewLayerCorners newCorners = getFourCornersNewLayer(prevCorners, p);
    const std::array<Point, 4> starts =
        get_relative_start_points_four_sides(p, newCorners.index_corner_start, S, prevCorners);
    RingLayout layout;
    layout.corners = get_corner_rects(prevCorners, p);
    // Sides run top, right, bottom, left, so even indexes are the horizontal strips.
    for (std::size_t side = 0; side < 4; ++side)
        layout.strips[side] = strip_range(starts[side], side % 2 == 0, p, S);
    return layout;
}

std::vector<RectPair> Net::ring_blocks(const Corners &prevCorners, std::int64_t S, int p) const
{
    const RingLayout layout = ring_layout(prevCorners, S, p);
    std::vector<RectPair> kept;
    auto keep = [&](const RectPair &candidate) {
        // A culled candidate comes back with both corners at (0, 0), so equal corners mean there
        // is nothing to keep.
        const RectPair clipped = correct_point_out_ofimgsize(candidate);
        if (clipped.tl != clipped.br)
            kept.push_back(clipped);
    };
    for (const RectPair &corner : layout.corners)
        keep(corner);
    for (const StripRange &strip : layout.strips) {
        if (strip.beside)
            continue;
        for (std::int64_t j = strip.jFirst; j < strip.jEnd; ++j)
            keep(strip.full_block(j));
        // The remainder lies outside the jFirst..jEnd range, so it has to pass the culling test
        // itself.
        if (strip.r != 0)
            keep(strip.remainder_block());
    }
    return kept;
}

// Has to follow the same keep rules as ring_blocks, or the planned number of blocks would differ
// from the number laid.
std::int64_t Net::count_ring_blocks(const Corners &prevCorners, std::int64_t S, int p) const
{
    const RingLayout layout = ring_layout(prevCorners, S, p);
    std::int64_t count = 0;
    for (const RectPair &corner : layout.corners)
        count += is_kept(corner) ? 1 : 0;
    for (const StripRange &strip : layout.strips) {
        if (strip.beside)
            continue;
        // Every full block in jFirst..jEnd-1 overlaps the picture: count them without building them.
        count += std::max<std::int64_t>(0, strip.jEnd - strip.jFirst);
        if (strip.r != 0 && is_kept(strip.remainder_block()))
            ++count;
    }
    return count;
}

bool Net::is_kept(const RectPair &candidate) const
{
    const RectPair clipped = correct_point_out_ofimgsize(candidate);
    return clipped.tl != clipped.br;
}

NewLayerCorners Net::getFourCornersNewLayer(const Corners &prevLayerCorners, int pixelWidthCurrent) const
{
    // Saturating: the ring walk steps to a ring before the parameter check
    // has seen its width, which may be far out of range.
    const std::int64_t p = pixelWidthCurrent;
    auto moved = [](Point c, std::int64_t dx, std::int64_t dy) {
        return Point{clamp_to_int(c.x + dx), clamp_to_int(c.y + dy)};
    };
    const Point tl = moved(prevLayerCorners[0], -p, -p);
    const Point tr = moved(prevLayerCorners[1], p, -p);
    const Point br = moved(prevLayerCorners[2], p, p);
    const Point bl = moved(prevLayerCorners[3], -p, p);

    NewLayerCorners result;
    result.corners = {tl, tr, br, bl};
    // Picks the reference corner from the new top-left alone, moving away from the edges it has
    // reached: a top-left of (-4, 12) selects 1, the top-right corner.
    if (tl.x <= 0 && tl.y <= 0)
        result.index_corner_start = 2;
    else if (tl.x <= 0)
        result.index_corner_start = 1;
    else if (tl.y <= 0)
        result.index_corner_start = 3;
    else
        result.index_corner_start = 0;
    result.corner_start = result.corners[static_cast<std::size_t>(result.index_corner_start)];
    return result;
}

std::array<Point, 4> Net::get_relative_start_points_four_sides(int pixel_width_current, int index_corner_start,
                                                               std::int64_t prev_layer_sq_size,
                                                               const Corners &prev_layer_corners) const
{
    const int p = pixel_width_current;
    const int S = clamp_to_int(prev_layer_sq_size);
    const Point c = prev_layer_corners[static_cast<std::size_t>(index_corner_start)];
    // The previous square's top-left, found from the reference corner.
    const bool rightHand = index_corner_start == 1 || index_corner_start == 2;
    const bool bottom = index_corner_start == 2 || index_corner_start == 3;
    const int x0 = rightHand ? c.x - S : c.x;
    const int y0 = bottom ? c.y - S : c.y;
    // The strips span the inner side and leave the corner squares to get_corner_rects. With x0 =
    // y0 = 40, S = 20 and p = 5 they start at (40, 35), (60, 40), (40, 60) and (35, 40).
    return {Point{x0, y0 - p}, Point{x0 + S, y0}, Point{x0, y0 + S}, Point{x0 - p, y0}};
}

std::array<RectPair, 4> Net::get_corner_rects(const Corners &prev, int pixel_width_current) const
{
    const int p = pixel_width_current;
    const Point tl = prev[0], tr = prev[1], br = prev[2], bl = prev[3];
    // These are plain int sums, so corners and width must leave room for p. Each block meets the
    // inner square at a single point.
    return {RectPair{{tl.x - p, tl.y - p}, tl}, RectPair{{tr.x, tr.y - p}, {tr.x + p, tr.y}},
            RectPair{br, {br.x + p, br.y + p}}, RectPair{{bl.x - p, bl.y}, {bl.x, bl.y + p}}};
}

RectPair Net::correct_point_out_ofimgsize(const RectPair &rect_pair) const
{
    const int w = size.width, h = size.height;
    const Point p1 = rect_pair.tl, p2 = rect_pair.br;
    const bool culled = (p1.x <= 0 && p2.x <= 0) || (p1.y <= 0 && p2.y <= 0) || (p1.x >= w && p2.x >= w)
                        || (p1.y >= h && p2.y >= h);
    if (culled)
        return RectPair{{0, 0}, {0, 0}};
    // Clamps to w and h rather than one less because the bottom-right is an exclusive edge: in a
    // picture 100 wide, 95 to 105 becomes 95 to 100.
    auto clip = [w, h](Point p) { return Point{std::clamp(p.x, 0, w), std::clamp(p.y, 0, h)}; };
    return RectPair{clip(p1), clip(p2)};
}

// Returns true while the walk should go on. A corner counts as outside only when it is out on both
// axes, so (-5, 50) on a 100 x 100 picture does not.
bool Net::check_if_to_stop_layer(const Corners &current_layer_corners) const
{
    const bool allOutside = std::all_of(current_layer_corners.begin(), current_layer_corners.end(), [this](Point c) {
        return (c.x <= 0 || c.x >= size.width) && (c.y <= 0 || c.y >= size.height);
    });
    return !allOutside;
}

} // namespace vemora
