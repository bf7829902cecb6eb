// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "colour/block_colours.h"
#include "output/svg_detail.h"

#include <opencv2/core/mat.hpp>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace vemora {

class HostWindow;

// Receives the document's bytes in order, in chunks.
using ByteSink = std::function<void(const char *data, std::size_t size)>;

// The mosaic as an SVG 1.1 document: a root of the picture's size, one group
// with id "shapes" and fill "red", drawn with crisp edges (anti-aliased
// edges of abutting rects leave seams at any scale but 1:1), and a rect per
// block or detail pixel, or the detail area as one picture. Every value
// written is an integer, a fixed word or base64, so nothing needs escaping;
// text is gathered in one buffer and handed to the sink in large chunks,
// which keeps this an order of magnitude faster than a general XML writer
// (see bench/).
class MosaicSvg {
public:
    static constexpr std::size_t kChunkSize = std::size_t{1} << 20;

    MosaicSvg(int width, int height, ByteSink sink);

    // Opens the group; called once, before the first rect.
    void add_group(const char *id, const char *fill);
    void append_rect(int x, int y, int width, int height, int red, int green, int blue);
    // The same with an alpha of 0 to 255; below 255 the rect carries a
    // fill-opacity of alpha / 255 to three decimals.
    void append_rect(int x, int y, int width, int height, int red, int green, int blue, int alpha);
    // A picture's PNG bytes embedded as a data URI, each of its pixels one
    // unit square, drawn without smoothing.
    void append_png_image(int x, int y, int width, int height, const std::vector<unsigned char> &png);
    // Closes the group and the root and hands over what is left.
    void finish();

private:
    void append(const char *text, std::size_t size);
    void append(const char *text);
    void append_int(int value);
    // The element's opening up to x's value, then x, y, width and height,
    // the last value's closing quote left to the caller.
    void append_box(const char *opening, int x, int y, int width, int height);
    void append_base64(const std::vector<unsigned char> &bytes);
    void flush_if_full();

    ByteSink sink_;
    std::string buffer_;
    bool groupOpen_ = false;
};

// Writes the mosaic of a coloured net: the detail area of the 8-bit BGR
// (or BGRA) picture pixel by pixel or as one picture, then every block of
// layers 1 and up in the colour the colour stage gave it. Stops with
// RunCancelled, between layers, when the host asks to.
void write_mosaic_svg(const cv::Mat &bgr, const LayerTable &table, const std::vector<BlockColour> &colours,
                      const ByteSink &sink, const HostWindow &host, SvgDetail detail = SvgDetail::Rects);

} // namespace vemora
