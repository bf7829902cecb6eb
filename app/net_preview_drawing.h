#pragma once

#include "app/net_preview_sketch.h"

#include <QRectF>
#include <QVector>

#include <vector>

class QPainter;

namespace vemora::preview {

// One ring as the preview draws it, in full-picture coordinates.
struct RingDrawing {
    QRectF outline;          // the ring's outer square, not clipped to the picture
    int block_width = 1;
    QVector<QRectF> blocks;  // empty when the ring's blocks were not built
};

// A sketched net ready to paint: built once per change, painted often.
struct NetDrawing {
    QRectF picture;
    QRectF detail;
    std::vector<RingDrawing> rings;
};

NetDrawing make_drawing(const NetSketch &sketch, ImageSize full);

// Paints the net with the painter's transform mapping full-picture pixels
// to the device, scale device pixels to one picture pixel. Rings whose
// blocks are too narrow to tell apart show only their outline, and
// outlines closer than a couple of device pixels to the last one drawn are
// left out, so a net of many thin rings still shows its structure.
void draw_net(QPainter &painter, const NetDrawing &drawing, double scale);

} // namespace vemora::preview
