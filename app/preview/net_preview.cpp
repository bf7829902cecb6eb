// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview/net_preview.h"

#include "net_preview_caption.h"
#include "net_preview_colours.h"
#include "net_preview_drawing.h"
#include "util/problem_translated.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kCaptionPadding = 6;

} // namespace

NetPreview::NetPreview(QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(160, 120);
    setCursor(Qt::CrossCursor);
}

QSize NetPreview::sizeHint() const { return {480, 360}; }

void NetPreview::set_picture(const QImage &scaled, vemora::ImageSize full)
{
    if (scaled.isNull() || full.width < 1 || full.height < 1) {
        clear_picture();
        return;
    }
    picture_ = scaled.convertToFormat(QImage::Format_RGB888);
    picturePixmap_ = QPixmap::fromImage(picture_);
    full_ = full;
    clearReason_.clear();
    rebuild_net();
    refresh();
}

void NetPreview::clear_picture(const QString &reason)
{
    picture_ = {};
    picturePixmap_ = {};
    mosaicPixmap_ = {};
    full_ = {};
    clearReason_ = reason;
    sketch_ = {};
    refresh();
}

void NetPreview::set_parameters(const vemora::NetParameters &params, vemora::ColourMode mode)
{
    refusal_.clear();
    params_ = params;
    mode_ = mode;
    rebuild_net();
    refresh();
}

void NetPreview::show_refusal(const char *context, const char *message)
{
    refusalContext_ = context;
    refusal_ = message;
    params_.reset();
    sketch_ = {};
    mosaicPixmap_ = {};
    refresh();
}

void NetPreview::set_show_colours(bool on)
{
    showColours_ = on;
    rebuild_colours();
    refresh();
}

void NetPreview::changeEvent(QEvent *event)
{
    // The caption and the messages are said anew in the language now installed.
    if (event->type() == QEvent::LanguageChange)
        refresh();
    QWidget::changeEvent(event);
}

void NetPreview::set_german(bool german)
{
    german_ = german;
    refresh();
}

QString NetPreview::status_text() const
{
    if (!refusal_.isEmpty())
        return QCoreApplication::translate(refusalContext_.constData(), refusal_.constData());
    if (!has_picture())
        return vemora::preview::no_picture_caption(clearReason_);
    if (!params_)
        return {};
    if (sketch_.problem)
        return vemora::translated_text(*sketch_.problem);
    if (!sketch_.refusal.empty())
        return QString::fromStdString(sketch_.refusal);
    return vemora::preview::net_caption(sketch_.plan, *params_, showColours_, german_);
}

void NetPreview::rebuild_net()
{
    if (!has_picture() || !params_)
        return;
    sketch_ = vemora::preview::sketch_net(full_, *params_);
    rebuild_colours();
}

void NetPreview::rebuild_colours()
{
    mosaicPixmap_ = {};
    if (showColours_ && net_accepted())
        mosaicPixmap_ = QPixmap::fromImage(vemora::preview::approximate_mosaic(picture_, full_, sketch_.layers, mode_));
}

void NetPreview::refresh()
{
    // Screen readers, and tests, read what the caption line or the refusal says.
    setAccessibleDescription(status_text());
    setToolTip(status_text());
    update();
}

QString NetPreview::blocking_message() const
{
    if (!refusal_.isEmpty() || !has_picture() || (params_ && !sketch_.refusal.empty()))
        return status_text();
    return {};
}

int NetPreview::caption_height() const { return fontMetrics().height() + 2 * kCaptionPadding; }

QRect NetPreview::picture_rect() const
{
    const QRect area = rect().adjusted(0, 0, 0, -caption_height());
    if (!has_picture() || area.isEmpty())
        return {};
    const double scale = std::min(static_cast<double>(area.width()) / full_.width,
                                  static_cast<double>(area.height()) / full_.height);
    const QSize shown(std::max(1, static_cast<int>(std::lround(full_.width * scale))),
                      std::max(1, static_cast<int>(std::lround(full_.height * scale))));
    // Whole-pixel placement keeps a copy shown at its own size sharp.
    const QPoint origin = area.topLeft() + QPoint((area.width() - shown.width()) / 2, (area.height() - shown.height()) / 2);
    return {origin, shown};
}

QTransform NetPreview::picture_transform() const
{
    const QRect shown = picture_rect();
    if (shown.isEmpty())
        return {};
    return QTransform::fromTranslate(shown.x(), shown.y())
        .scale(static_cast<double>(shown.width()) / full_.width, static_cast<double>(shown.height()) / full_.height);
}

void NetPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window).darker(115));
    const QRect shown = picture_rect();
    if (!shown.isEmpty()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(shown, mosaicPixmap_.isNull() ? picturePixmap_ : mosaicPixmap_);
        if (net_accepted()) {
            painter.setTransform(picture_transform());
            vemora::preview::draw_net(painter, sketch_, full_, static_cast<double>(shown.width()) / full_.width);
            painter.resetTransform();
        }
    }
    const QString message = blocking_message();
    if (!message.isEmpty()) {
        paint_message(painter, rect().adjusted(0, 0, 0, -caption_height()), message);
        return;
    }
    const QRect caption = rect().adjusted(kCaptionPadding, height() - caption_height(), -kCaptionPadding, 0);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(caption, Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(status_text(), Qt::ElideRight, caption.width()));
}

void NetPreview::paint_message(QPainter &painter, const QRect &area, const QString &text) const
{
    const QRect box = area.adjusted(area.width() / 8, area.height() / 4, -area.width() / 8, -area.height() / 4);
    if (has_picture())
        painter.fillRect(box, QColor(0, 0, 0, 170));
    painter.setPen(has_picture() ? QColor(Qt::white) : palette().color(QPalette::WindowText));
    painter.drawText(box.adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, text);
}

void NetPreview::mousePressEvent(QMouseEvent *event) { choose_centre_at(event->localPos()); }

void NetPreview::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() != Qt::NoButton)
        choose_centre_at(event->localPos());
}

void NetPreview::choose_centre_at(const QPointF &widgetPosition)
{
    if (!has_picture())
        return;
    bool invertible = false;
    const QPointF onPicture = picture_transform().inverted(&invertible).map(widgetPosition);
    if (!invertible)
        return;
    // A press beside the picture counts as its nearest edge pixel.
    const int x = std::clamp(static_cast<int>(std::floor(onPicture.x())), 0, full_.width - 1);
    const int y = std::clamp(static_cast<int>(std::floor(onPicture.y())), 0, full_.height - 1);
    emit centre_chosen(vemora::Point{x, y});
}
