// SPDX-License-Identifier: GPL-3.0-or-later
#include "net_preview_colours.h"

#include "colour/block_colours.h"
#include "util/fan_out.h"

#include <opencv2/core/mat.hpp>

#include <algorithm>
#include <cmath>

namespace vemora::preview {

namespace {

constexpr std::uint64_t kPreviewSeed = 0x5EED;

// One full-picture edge coordinate in the scaled copy.
int scaled_edge(int fullCoordinate, double factor, int limit)
{
    return std::clamp(static_cast<int>(std::lround(fullCoordinate * factor)), 0, limit);
}

// Neighbouring blocks share their rounded edges, so they tile the copy
// without overlap; a block narrower than a pixel of the copy still covers one.
RectPair scaled_block(const RectPair &block, double fx, double fy, int width, int height)
{
    RectPair mapped{{scaled_edge(block.tl.x, fx, width), scaled_edge(block.tl.y, fy, height)},
                    {scaled_edge(block.br.x, fx, width), scaled_edge(block.br.y, fy, height)}};
    if (mapped.br.x <= mapped.tl.x)
        mapped.tl.x = std::min(mapped.tl.x, width - 1), mapped.br.x = mapped.tl.x + 1;
    if (mapped.br.y <= mapped.tl.y)
        mapped.tl.y = std::min(mapped.tl.y, height - 1), mapped.br.y = mapped.tl.y + 1;
    return mapped;
}

LayerTable scaled_layers(const LayerTable &layers, ImageSize full, QSize scaled)
{
    const double fx = static_cast<double>(scaled.width()) / full.width;
    const double fy = static_cast<double>(scaled.height()) / full.height;
    LayerTable mapped(layers.size());
    for (std::size_t k = 1; k < layers.size(); ++k) {
        mapped[k].rect_list.reserve(layers[k].rect_list.size());
        for (const RectPair &block : layers[k].rect_list)
            mapped[k].rect_list.push_back(scaled_block(block, fx, fy, scaled.width(), scaled.height()));
    }
    return mapped;
}

// The copy's pixels as a matrix, shared, not copied. The colour stage reads
// three 8-bit channels per pixel; their order does not change which colour
// a block gets, only how it is named.
cv::Mat pixels_of(uchar *bits, const QImage &image)
{
    return cv::Mat(image.height(), image.width(), CV_8UC3, bits, static_cast<std::size_t>(image.bytesPerLine()));
}

} // namespace

QImage approximate_mosaic(const QImage &scaled, ImageSize full, const LayerTable &layers, ColourMode mode)
{
    QImage source = scaled.convertToFormat(QImage::Format_RGB888);
    if (source.isNull() || layers.size() < 2 || full.width < 1 || full.height < 1)
        return source;
    QImage mosaic = source.copy();
    cv::Mat output = pixels_of(mosaic.bits(), mosaic);
    // The colour stage only reads the source; constBits keeps it shared.
    const cv::Mat input = pixels_of(const_cast<uchar *>(source.constBits()), source);
    colour_blocks(input, scaled_layers(layers, full, source.size()), output, {mode, kPreviewSeed, every_core(), {}});
    return mosaic;
}

} // namespace vemora::preview
