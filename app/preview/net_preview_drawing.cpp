// SPDX-License-Identifier: GPL-3.0-or-later
#include "net_preview_drawing.h"

#include <QPainter>
#include <QPen>
#include <QVector>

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

void draw_blocks(QPainter &painter, const std::vector<RectPair> &blocks, QVector<QRectF> &scratch)
{
    scratch.clear();
    for (const RectPair &block : blocks)
        scratch.push_back(block_rect(block));
    painter.drawRects(scratch);
}

void draw_detail_area(QPainter &painter, const RectPair &detail, double scale)
{
    painter.setPen(cosmetic_pen(QColor(255, 170, 0), 2));
    const QRectF area = block_rect(detail);
    painter.drawRect(area);
    // A cross marks the centre, which an empty detail area would not show.
    const QPointF centre = area.center();
    const double arm = 5.0 / scale;
    painter.drawLine(centre - QPointF(arm, 0), centre + QPointF(arm, 0));
    painter.drawLine(centre - QPointF(0, arm), centre + QPointF(0, arm));
}

} // namespace

void draw_net(QPainter &painter, const NetSketch &sketch, ImageSize full, double scale)
{
    if (sketch.problem || sketch.layers.empty())
        return;
    const QRectF picture(0, 0, full.width, full.height);
    painter.save();
    painter.setClipRect(picture);
    painter.setBrush(Qt::NoBrush);
    const QPen blockPen = cosmetic_pen(QColor(255, 255, 255, 130), 1);
    const QPen ringPen = cosmetic_pen(QColor(255, 255, 255, 220), 1);
    QVector<QRectF> scratch;
    double lastOutlineSide = static_cast<double>(sketch.layers.front().sq_size);
    for (std::size_t k = 1; k < sketch.layers.size(); ++k) {
        const LayerRecord &ring = sketch.layers[k];
        if (ring.pixel_width_int * scale >= kMinDrawnBlockWidth && !ring.rect_list.empty()) {
            painter.setPen(blockPen);
            draw_blocks(painter, ring.rect_list, scratch);
        }
        if ((static_cast<double>(ring.sq_size) - lastOutlineSide) / 2 * scale >= kMinOutlineGap) {
            painter.setPen(ringPen);
            painter.drawRect(near_picture(outer_square(ring.outer_rect_corners), picture, scale));
            lastOutlineSide = static_cast<double>(ring.sq_size);
        }
    }
    draw_detail_area(painter, sketch.layers.front().rect_list.front(), scale);
    painter.restore();
}

} // namespace vemora::preview
