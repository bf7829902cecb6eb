#include "app/net_preview_drawing.h"

#include <QPainter>
#include <QPen>

namespace vemora::preview {

namespace {

// Blocks narrower than this many device pixels blur into a grey fill.
constexpr double kMinDrawnBlockWidth = 3.0;
// Ring outlines closer than this many device pixels merge into one band.
constexpr double kMinOutlineGap = 2.0;

QRectF block_rect(const RectPair &block)
{
    return QRectF(block.tl.x, block.tl.y, block.br.x - block.tl.x, block.br.y - block.tl.y);
}

QRectF outer_square(const Corners &corners)
{
    return QRectF(QPointF(corners[0].x, corners[0].y), QPointF(corners[2].x, corners[2].y));
}

QPen cosmetic_pen(const QColor &colour, double width)
{
    QPen pen(colour, width);
    pen.setCosmetic(true);
    return pen;
}

// An outline reaching far past the picture is cut to a little beyond it,
// so no coordinate strains the painter and no edge lands on the border.
QRectF near_picture(const QRectF &outline, const QRectF &picture, double scale)
{
    const double margin = 4.0 / scale;
    return outline.intersected(picture.adjusted(-margin, -margin, margin, margin));
}

} // namespace

NetDrawing make_drawing(const NetSketch &sketch, ImageSize full)
{
    NetDrawing drawing;
    drawing.picture = QRectF(0, 0, full.width, full.height);
    if (!sketch.refusal.empty() || sketch.layers.empty())
        return drawing;
    drawing.detail = block_rect(sketch.layers.front().rect_list.front());
    for (std::size_t k = 1; k < sketch.layers.size(); ++k) {
        const LayerRecord &layer = sketch.layers[k];
        RingDrawing ring;
        ring.outline = outer_square(layer.outer_rect_corners);
        ring.block_width = layer.pixel_width_int;
        ring.blocks.reserve(static_cast<int>(layer.rect_list.size()));
        for (const RectPair &block : layer.rect_list)
            ring.blocks.push_back(block_rect(block));
        drawing.rings.push_back(std::move(ring));
    }
    return drawing;
}

void draw_net(QPainter &painter, const NetDrawing &drawing, double scale)
{
    painter.save();
    painter.setClipRect(drawing.picture);
    painter.setBrush(Qt::NoBrush);
    const QPen blockPen = cosmetic_pen(QColor(255, 255, 255, 130), 1);
    const QPen ringPen = cosmetic_pen(QColor(255, 255, 255, 220), 1);
    double lastOutlineHalfWidth = drawing.detail.width() / 2;
    for (const RingDrawing &ring : drawing.rings) {
        if (ring.block_width * scale >= kMinDrawnBlockWidth && !ring.blocks.isEmpty()) {
            painter.setPen(blockPen);
            painter.drawRects(ring.blocks);
        }
        const double halfWidth = ring.outline.width() / 2;
        if ((halfWidth - lastOutlineHalfWidth) * scale >= kMinOutlineGap) {
            painter.setPen(ringPen);
            painter.drawRect(near_picture(ring.outline, drawing.picture, scale));
            lastOutlineHalfWidth = halfWidth;
        }
    }
    painter.setPen(cosmetic_pen(QColor(255, 170, 0), 2));
    painter.drawRect(drawing.detail);
    // A cross marks the centre, which an empty detail area would not show.
    const QPointF centre = drawing.detail.center();
    const double arm = 5.0 / scale;
    painter.drawLine(centre - QPointF(arm, 0), centre + QPointF(arm, 0));
    painter.drawLine(centre - QPointF(0, arm), centre + QPointF(0, arm));
    painter.restore();
}

} // namespace vemora::preview
