// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview/net_preview.h"

#include "preview/checkerboard.h"

#include "net_preview_caption.h"
#include "net_preview_colours.h"
#include "net_preview_drawing.h"
#include "util/problem_translated.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Shows a picture with the net sketched over it, and turns mouse, wheel and key input into a zoom,
// a pan or a chosen centre. Setters store the picture, the parameters or a refusal, rebuild the
// sketch and the mosaic from them, and refresh the status text and the painting. Painting and
// presses share one transform, which comes from the widget's size while the view is fitted and
// from the stored scale and offset once the user has moved it. A chosen centre is only signalled:
// the net changes when new parameters are set.
constexpr int kCaptionPadding = 6;
// The closest zoom: a picture pixel as a 32-pixel square.
constexpr double kMaxZoom = 32.0;
// One wheel notch (120 eighths of a degree) zooms by 2^(1/4).
constexpr double kWheelStepsPerDoubling = 480.0;
// Below this zoom the copy, a little soft, is drawn rather than many times
// the view's pixels of the full picture on every paint.
constexpr double kOwnPixelsFromZoom = 0.5;

} // namespace

NetPreview::NetPreview(QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(160, 120);
    setCursor(Qt::CrossCursor);
    // Clicked or tabbed to, the arrow keys pan it.
    setFocusPolicy(Qt::StrongFocus);
}

QSize NetPreview::sizeHint() const { return {480, 360}; }

// Parameters set earlier are still held, so the new picture gets its net at once; without them the
// picture is shown bare.
void NetPreview::set_picture(const QImage &scaled, vemora::ImageSize full, bool keepView)
{
    if (scaled.isNull() || full.width < 1 || full.height < 1) {
        clear_picture();
        return;
    }
    // This compares with the picture still held, so it must come before the picture and its size
    // are replaced below.
    const bool sameView = keepView && has_picture() && full.width == full_.width && full.height == full_.height;
    // Transparency shows as image editors show it; the net is drawn over that.
    picture_ = over_checkerboard(scaled);
    picturePixmap_ = QPixmap::fromImage(picture_);
    // A new copy may be of another picture of the same size.
    fullPixels_ = {};
    full_ = full;
    // A fitted view stays fitted; a zoomed one survives only for a frame of the same size, since
    // its offset would mean nothing on another.
    fit_ = fit_ || !sameView;
    clearReason_.clear();
    loading_ = false;
    rebuild_net();
    refresh();
}

// The parameters and the form's refusal are kept on purpose: the next picture is sketched with
// them without their being set again.
void NetPreview::clear_picture(const QString &reason)
{
    picture_ = {};
    picturePixmap_ = {};
    mosaicPixmap_ = {};
    fullPixels_ = {};
    full_ = {};
    fit_ = true;
    clearReason_ = reason;
    loading_ = false;
    sketch_ = {};
    refresh();
}

void NetPreview::show_loading(const QString &fileName)
{
    clear_picture(tr("Loading %1 …").arg(fileName));
    // Set after clear_picture, which resets it, and refreshed again because status_text goes by
    // this flag.
    loading_ = true;
    refresh();
}

void NetPreview::set_full_pixels(const QImage &full)
{
    // Pixels that arrive after the picture was changed for one of another size are dropped here;
    // drawing assumes that one image pixel is one picture pixel.
    if (!has_picture() || full.width() != full_.width || full.height() != full_.height)
        return;
    fullPixels_ = full;
    update();
}

// The horizontal scale; with no picture the transform is the identity, so this gives 1.
double NetPreview::zoom() const { return picture_transform().m11(); }

void NetPreview::leave_fit()
{
    if (!fit_)
        return;
    // Read while the view is still fitted: once fit_ is false, picture_transform would answer from
    // the old scale and offset.
    const QTransform fitted = picture_transform();
    scale_ = fitted.m11();
    offset_ = QPointF(fitted.dx(), fitted.dy());
    fit_ = false;
}

void NetPreview::zoom_to_fit()
{
    fit_ = true;
    update();
}

void NetPreview::zoom_to_actual()
{
    // The factor cancels the present zoom: at 0.25 it is 4, which ends at 1. The lower bound keeps
    // the division from a zero zoom.
    zoom_about(QRectF(view_area()).center(), 1.0 / std::max(zoom(), 1e-9));
}

void NetPreview::zoom_in()
{
    // The exponent is 240 / 480, so a step zooms by about 1.41 and two steps double the size.
    zoom_about(QRectF(view_area()).center(), std::pow(2.0, 2 * 120 / kWheelStepsPerDoubling));
}

void NetPreview::zoom_out()
{
    zoom_about(QRectF(view_area()).center(), std::pow(2.0, -2 * 120 / kWheelStepsPerDoubling));
}

void NetPreview::pan_by(const QPointF &distance)
{
    if (!has_picture())
        return;
    leave_fit();
    offset_ += distance;
    keep_in_view();
    update();
}

void NetPreview::set_picture_alone(bool alone)
{
    pictureAlone_ = alone;
    update();
}

void NetPreview::zoom_about(const QPointF &position, double factor)
{
    // Written as a negation so that a NaN factor is turned away too.
    if (!has_picture() || !(factor > 0))
        return;
    leave_fit();
    // With position 100, offset 20 and scale 2 this is picture point 40. Doubling the scale to 4
    // then gives offset 100 - 160 = -60, and point 40 is still drawn at 100.
    const QPointF onPicture = (position - offset_) / scale_;
    // No further out than half the fitted view, or than 1:1 for a small picture.
    const double fitted = std::min(static_cast<double>(view_area().width()) / full_.width,
                                   static_cast<double>(view_area().height()) / full_.height);
    // A picture fitted at 0.5 can shrink to 0.25; a small one fitted at 5 can shrink to 0.5. The
    // limit is never above 0.5, so 1:1 stays within reach and the clamp's bounds stay in order.
    const double farthest = std::min(fitted, 1.0) / 2;
    scale_ = std::clamp(scale_ * factor, std::max(farthest, 1e-6), kMaxZoom);
    // Uses the clamped scale, not the factor, so the point holds still at the zoom limits as well.
    offset_ = position - onPicture * scale_;
    keep_in_view();
    update();
}

void NetPreview::keep_in_view()
{
    // Enough of the picture stays in view to grab it again.
    constexpr double kKept = 40.0;
    const QRectF area(view_area());
    auto axis = [kKept](double offset, double side, double low, double high) {
        // For a side of 1000 in an area from 0 to 500 the offset may run from -960 to 460, which
        // leaves 40 pixels showing at either end. A side under 40 is kept whole where it fits.
        const double least = low + std::min(kKept, side) - side, most = high - std::min(kKept, side);
        // In an area too small for this the two limits cross, and std::clamp needs them ordered.
        return std::clamp(offset, std::min(least, most), std::max(least, most));
    };
    offset_.setX(axis(offset_.x(), full_.width * scale_, area.left(), area.right()));
    offset_.setY(axis(offset_.y(), full_.height * scale_, area.top(), area.bottom()));
}

void NetPreview::set_parameters(const vemora::NetParameters &params, vemora::ColourMode mode)
{
    // Cleared before the rebuild, because net_accepted is false while a refusal stands and the
    // mosaic would not be made.
    refusal_.clear();
    params_ = params;
    mode_ = mode;
    rebuild_net();
    refresh();
}

// The parameters are dropped as well, so a picture set while the refusal stands builds no net.
// Both texts are copied and translated anew each time they are shown.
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
    // While the picture loads, that is all there is to say: the form's
    // verdict follows once it is read or refused.
    if (loading_)
        return clearReason_;
    // The order of these checks is the order of precedence: a form refusal is told even when there
    // is no picture, and the sketch is consulted only once there are both picture and parameters.
    if (!refusal_.isEmpty())
        return QCoreApplication::translate(refusalContext_.constData(), refusal_.constData());
    if (!has_picture())
        return vemora::preview::no_picture_caption(clearReason_);
    if (!params_)
        return {};
    if (sketch_.problem)
        return vemora::translated_text(*sketch_.problem);
    return vemora::preview::net_caption(sketch_.plan, *params_, showColours_, german_);
}

void NetPreview::rebuild_net()
{
    // Leaves the sketch as it was; clear_picture and show_refusal empty it themselves.
    if (!has_picture() || !params_)
        return;
    sketch_ = vemora::preview::sketch_net(full_, *params_);
    rebuild_colours();
}

void NetPreview::rebuild_colours()
{
    // Dropped first, so that a mosaic of an earlier net is not left behind when colours are off or
    // the net is refused.
    mosaicPixmap_ = {};
    if (showColours_ && net_accepted())
        mosaicPixmap_ = QPixmap::fromImage(vemora::preview::approximate_mosaic(picture_, full_, sketch_.layers, mode_));
}

// Needed after a change to anything status_text reads. Zooms and pans do not alter that text and
// call update alone.
void NetPreview::refresh()
{
    // Screen readers, and tests, read what the caption line or the refusal says.
    setAccessibleDescription(status_text());
    setToolTip(status_text());
    update();
}

QString NetPreview::blocking_message() const
{
    // Without parameters there is no message either: the picture shows with an empty caption.
    if (!refusal_.isEmpty() || !has_picture() || (params_ && sketch_.problem))
        return status_text();
    return {};
}

int NetPreview::caption_height() const { return fontMetrics().height() + 2 * kCaptionPadding; }

QRect NetPreview::view_area() const { return rect().adjusted(0, 0, 0, -caption_height()); }

QRect NetPreview::picture_rect() const
{
    const QRect area = view_area();
    if (!has_picture() || area.isEmpty())
        return {};
    // A 4000 x 2000 picture in a 480 x 340 area gets min(0.12, 0.17) = 0.12, so 480 x 240 with 50
    // pixels free above and below.
    const double scale = std::min(static_cast<double>(area.width()) / full_.width,
                                  static_cast<double>(area.height()) / full_.height);
    // At least one pixel a side: a 10000 x 10 picture at 0.048 would otherwise round to no height
    // and leave no transform to invert.
    const QSize shown(std::max(1, static_cast<int>(std::lround(full_.width * scale))),
                      std::max(1, static_cast<int>(std::lround(full_.height * scale))));
    // Whole-pixel placement keeps a copy shown at its own size sharp.
    const QPoint origin = area.topLeft() + QPoint((area.width() - shown.width()) / 2, (area.height() - shown.height()) / 2);
    return {origin, shown};
}

QTransform NetPreview::picture_transform() const
{
    if (!fit_)
        return QTransform(scale_, 0, 0, scale_, offset_.x(), offset_.y());
    const QRect shown = picture_rect();
    if (shown.isEmpty())
        return {};
    // Each axis has its own scale because the sides were rounded separately; points are scaled
    // first, then moved.
    return QTransform::fromTranslate(shown.x(), shown.y())
        .scale(static_cast<double>(shown.width()) / full_.width, static_cast<double>(shown.height()) / full_.height);
}

void NetPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window).darker(115));
    const QTransform transform = picture_transform();
    if (has_picture() && !view_area().isEmpty()) {
        painter.save();
        painter.setClipRect(view_area());
        paint_picture(painter, transform);
        if (net_accepted() && !shows_picture_alone()) {
            painter.setTransform(transform);
            vemora::preview::draw_net(painter, sketch_, full_, transform.m11());
            painter.resetTransform();
        }
        // Lifts the clip to the view area, which would otherwise cut off the caption below it.
        painter.restore();
        paint_zoom_note(painter, transform.m11());
    }
    const QString message = blocking_message();
    if (!message.isEmpty()) {
        // A message takes the place of the caption line, so the same text is not shown twice.
        paint_message(painter, view_area(), message);
        return;
    }
    const QRect caption = rect().adjusted(kCaptionPadding, height() - caption_height(), -kCaptionPadding, 0);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(caption, Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(status_text(), Qt::ElideRight, caption.width()));
}

// Only the part in view is drawn: from the full picture's own pixels from
// close zooms on, where the copy would be enlarged, once they are there;
// else from the copy (or the mosaic made from it).
bool NetPreview::wants_own_pixels(double shownScale) const
{
    // A copy 1600 wide of a picture 8000 wide gives 0.2, so own pixels start at zoom 0.5; for one
    // 2000 wide it gives 0.8, and they start just above that. A mosaic has no full-size
    // counterpart and is drawn at any zoom.
    const double copyScale = static_cast<double>(picture_.width()) / full_.width;
    return (mosaicPixmap_.isNull() || shows_picture_alone()) && shownScale > copyScale && shownScale >= kOwnPixelsFromZoom;
}

void NetPreview::paint_picture(QPainter &painter, const QTransform &transform)
{
    bool invertible = false;
    const QTransform toPicture = transform.inverted(&invertible);
    if (!invertible)
        return;
    const QRectF whole(0, 0, full_.width, full_.height);
    const QRectF visible = toPicture.mapRect(QRectF(view_area())).intersected(whole);
    if (visible.isEmpty())
        return;
    // Sent on every such paint until the pixels are there, so a receiver must put up with repeats.
    // Pixels set directly from a slot are already used by the check below.
    if (wants_own_pixels(transform.m11()) && fullPixels_.isNull())
        emit full_pixels_wanted();
    if (wants_own_pixels(transform.m11()) && !fullPixels_.isNull()) {
        // Widened to whole pixels, 10.3 to 20.6 becoming 10 to 21, then held inside the picture.
        const QRect source = visible.toAlignedRect().intersected(QRect(0, 0, full_.width, full_.height));
        // Enlarged, each picture pixel shows as the square it is.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, transform.m11() < 1.0);
        // The target is mapped from the widened part, not the visible one, or the pixels would
        // shift against the net; the caller's clip trims the overhang.
        painter.drawImage(transform.mapRect(QRectF(source)), fullPixels_.copy(source));
        return;
    }
    const QPixmap &shown = mosaicPixmap_.isNull() || shows_picture_alone() ? picturePixmap_ : mosaicPixmap_;
    // Taken from the pixmap being drawn, so the copy and the mosaic need not have the same size.
    const double sx = static_cast<double>(shown.width()) / full_.width;
    const double sy = static_cast<double>(shown.height()) / full_.height;
    const QRectF source(visible.x() * sx, visible.y() * sy, visible.width() * sx, visible.height() * sy);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(transform.mapRect(visible), shown, source);
}

// Away from the fitted view, the zoom in the top left corner; where the copy
// would be enlarged and the full picture is still being read, a note says so.
void NetPreview::paint_zoom_note(QPainter &painter, double shownScale) const
{
    if (fit_)
        return;
    QString note = QString::number(std::lround(shownScale * 100)) + QStringLiteral(" %");
    if (fullPixels_.isNull() && wants_own_pixels(shownScale))
        note += QStringLiteral(" · ") + tr("reading the full picture …");
    // This rectangle is placed relative to the text's baseline, so only its size is used.
    const QRect box = fontMetrics().boundingRect(note).adjusted(-6, -3, 6, 3);
    const QRect placed(view_area().topLeft() + QPoint(6, 6), box.size());
    painter.fillRect(placed, QColor(0, 0, 0, 150));
    painter.setPen(Qt::white);
    painter.drawText(placed, Qt::AlignCenter, note);
}

void NetPreview::paint_message(QPainter &painter, const QRect &area, const QString &text) const
{
    // Three quarters of the area's width and half its height, in the middle.
    const QRect box = area.adjusted(area.width() / 8, area.height() / 4, -area.width() / 8, -area.height() / 4);
    if (has_picture())
        painter.fillRect(box, QColor(0, 0, 0, 170));
    painter.setPen(has_picture() ? QColor(Qt::white) : palette().color(QPalette::WindowText));
    painter.drawText(box.adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, text);
}

void NetPreview::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton || event->button() == Qt::MiddleButton) {
        if (has_picture()) {
            // Before the first move, so that the drag starts from an offset matching what is on
            // screen.
            leave_fit();
            panning_ = true;
            lastPan_ = event->localPos();
            setCursor(Qt::ClosedHandCursor);
        }
        return;
    }
    if (event->button() == Qt::LeftButton)
        choose_centre_at(event->localPos());
}

void NetPreview::mouseMoveEvent(QMouseEvent *event)
{
    if (panning_) {
        offset_ += event->localPos() - lastPan_;
        // Follows the pointer even where keep_in_view held the picture back, so a drag the other
        // way takes effect at once.
        lastPan_ = event->localPos();
        keep_in_view();
        update();
        return;
    }
    if (event->buttons() & Qt::LeftButton)
        choose_centre_at(event->localPos());
}

void NetPreview::mouseReleaseEvent(QMouseEvent *event)
{
    // With both pan buttons down, the drag goes on until the second is let go.
    if (panning_ && !(event->buttons() & (Qt::RightButton | Qt::MiddleButton))) {
        panning_ = false;
        setCursor(Qt::CrossCursor);
    }
}

void NetPreview::wheelEvent(QWheelEvent *event)
{
    const int steps = event->angleDelta().y();
    if (steps == 0 || !has_picture()) {
        // Passed on, so that a parent can use sideways scrolling, or any scrolling while there is
        // no picture.
        event->ignore();
        return;
    }
    zoom_about(event->position(), std::pow(2.0, steps / kWheelStepsPerDoubling));
    event->accept();
}

void NetPreview::keyPressEvent(QKeyEvent *event)
{
    // An eighth of the view a press, as image viewers pan.
    const QSizeF step = QSizeF(view_area().size()) / 8;
    switch (event->key()) {
    // The picture moves against the arrow: Left shifts it right, bringing what lies further left
    // into view.
    case Qt::Key_Left: pan_by({step.width(), 0}); break;
    case Qt::Key_Right: pan_by({-step.width(), 0}); break;
    case Qt::Key_Up: pan_by({0, step.height()}); break;
    case Qt::Key_Down: pan_by({0, -step.height()}); break;
    case Qt::Key_Backslash:
        if (!event->isAutoRepeat()) {
            aloneHeld_ = true;
            update();
        }
        break;
    // Returns before the accept below, leaving the base class to decide on keys not used here.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void NetPreview::keyReleaseEvent(QKeyEvent *event)
{
    // A held key sends repeated releases too; acting on them would make the net flicker back.
    if (event->key() == Qt::Key_Backslash && !event->isAutoRepeat()) {
        aloneHeld_ = false;
        update();
        event->accept();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void NetPreview::choose_centre_at(const QPointF &widgetPosition)
{
    if (!has_picture())
        return;
    bool invertible = false;
    // With offset 20 and zoom 0.5, a press at 120.9 maps to 201.8 and so to pixel 201.
    const QPointF onPicture = picture_transform().inverted(&invertible).map(widgetPosition);
    if (!invertible)
        return;
    // A press beside the picture counts as its nearest edge pixel.
    const int x = std::clamp(static_cast<int>(std::floor(onPicture.x())), 0, full_.width - 1);
    const int y = std::clamp(static_cast<int>(std::floor(onPicture.y())), 0, full_.height - 1);
    emit centre_chosen(vemora::Point{x, y});
}
