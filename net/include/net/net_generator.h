// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "net/geometry.h"
#include "net/growth_type.h"

#include <opencv2/core/mat.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vemora {

class HostWindow;

// One ring of the net (layer 0 is the detail area).
struct LayerRecord {
    Corners outer_rect_corners;      // not clipped to the picture
    std::int64_t sq_size = 0;        // nominal side of the outer square
    std::vector<RectPair> rect_list; // kept blocks, clipped, in construction order
    int pixel_width_int = 1;
    double pixel_width_float = 1.0;
};

// Layer number -> record. Numbers run 0, 1, 2, ... without gaps, so the
// table is a vector indexed by layer number. Layer 0 is the detail area,
// one rectangle: its rect_list holds that one block, which the colour stage
// and the SVG copy from the picture rather than paint; the rings are
// layers 1 and up.
using LayerTable = std::vector<LayerRecord>;

struct DetailAreaInfo {
    Point pt_tl;
    Point pt_br;
};

// Block width of one ring: the integer width and the real width it came from.
struct BlockWidth {
    int p = 0;
    double pf = 0.0;
};

// Width of the next ring. Linear growth adds the truncated increment to the
// previous integer width; exponential growth multiplies the previous real
// width, so fractions accumulate. Results beyond the int range saturate.
BlockWidth next_block_width(bool isFirstLayer, GrowthType growth_type, int first_layer_pixel_size,
                            double pixel_size_incrementor, int prev_width_int, double prev_width_float);

// Truncation toward zero, saturating at the int range (NaN gives 0).
int truncate_to_int(double value);

struct NewLayerCorners {
    Corners corners;      // TL', TR', BR', BL'
    Point corner_start;   // the start corner, one of the four
    int index_corner_start = 0;
};

// Geometry of one net for one picture size. Callers construct it, assign
// the fields they want to change, then call createNet once.
class Net {
public:
    explicit Net(ImageSize size);

    ImageSize size;
    Point center{30, 30};
    int det_area_size = 10;
    cv::Mat netImg;
    DetailAreaInfo detail_area_info;
    LayerTable rect_layer_info;
    double pixel_size_incrementor = 2.0;
    int first_layer_pixel_size; // copied from pixel_size_incrementor at construction
    int layer_to_put = 40;
    GrowthType growth_type = GrowthType::Linear;

    // Builds the detail area and every ring; reports each ring to the host
    // and stops with RunCancelled when the host asks to.
    void createNet(HostWindow &uiObject);
    void create_detail_area_center();
    void generate_rect_layers(HostWindow &uiObject);
    // Adds the ring the walk stands on as the next layer and draws its outlines.
    void layer_rect_generator(const class RingWalk &walk);
    // How many rings the layer loop will lay around the detail area.
    int planned_rings() const;

    NewLayerCorners getFourCornersNewLayer(const Corners &prevLayerCorners, int pixelWidthCurrent) const;
    std::array<Point, 4> get_relative_start_points_four_sides(int pixel_width_current, int index_corner_start,
                                                              std::int64_t prev_layer_sq_size,
                                                              const Corners &prev_layer_corners) const;
    std::array<RectPair, 4> get_corner_rects(const Corners &prev_layer_corners, int pixel_width_current) const;
    RectPair correct_point_out_ofimgsize(const RectPair &rect_pair) const;
    bool check_if_to_stop_layer(const Corners &current_layer_corners) const;

    // The kept blocks of the ring that a block width p would lay around the
    // previous corners, without storing or drawing anything.
    std::vector<RectPair> ring_blocks(const Corners &prevCorners, std::int64_t S, int p) const;
    // How many blocks ring_blocks would keep, counted without building them.
    std::int64_t count_ring_blocks(const Corners &prevCorners, std::int64_t S, int p) const;

private:
    struct StripRange;
    struct RingLayout;
    RingLayout ring_layout(const Corners &prevCorners, std::int64_t S, int p) const;
    StripRange strip_range(Point start, bool horizontal, int p, std::int64_t S) const;
    bool is_kept(const RectPair &candidate) const;
};

// Steps through the rings the layer loop lays around the detail area: each
// ring's block width and corners, and the stop rule that ends the loop one
// ring after the first ring that reaches all four borders, or at the layer
// limit. The net builds its rings along it and the parameter check plans
// them with it, so the two cannot disagree about where the loop ends.
class RingWalk {
public:
    // Starts at the net's layer 0, which must exist.
    explicit RingWalk(const Net &net);

    // Moves to the next ring; false once the loop has ended.
    bool next();

    int ring() const { return ring_; }              // 1 for the innermost ring
    BlockWidth width() const { return width_; }
    const Corners &inner_corners() const { return innerCorners_; } // the previous layer's outer square
    std::int64_t inner_side() const { return innerSide_; }
    const Corners &outer_corners() const { return outerCorners_; }
    std::int64_t outer_side() const { return outerSide_; }
    // The loop ended by its stop rule, so the rings cover the picture.
    bool covers_picture() const { return covers_; }

private:
    const Net &net_;
    int ring_ = 0;
    BlockWidth width_;
    Corners innerCorners_{}, outerCorners_{};
    std::int64_t innerSide_ = 0, outerSide_ = 0;
    int stopSignals_ = 0;
    bool covers_ = false;
    bool ended_ = false;
};

} // namespace vemora
