// SPDX-License-Identifier: GPL-3.0-or-later
#include "picker/otherClass.h"

#include "picker/press_router.h"
#include "picker/window_placement.h"
#include "input/picture_input.h"
#include "util/problem_translated.h"

#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <opencv2/imgproc.hpp>

#include <algorithm>

// Shows a picture scaled to a preview and turns a press on it into a pixel position in the
// full-size picture. Both ways of supplying a picture end in set_preview, which records the full
// size and hands the preview to show_preview; placing the window on the screen goes through
// show_preview as well, with a size that fits. A press reaches getPos through the PressRouter on
// the label, is scaled by the ratio of previewSize to img_size and kept in position, and the
// button emits that position and closes the window. A picture has to be set before presses can be
// mapped, because the ratio divides by img_size.
Select_Center_window::Select_Center_window(const QString &language)
    : QWidget(nullptr)
    , selected_lang(language)
{
    setStyleSheet("background-color:rgb(244, 247, 250);");
    label = new QLabel;
    // Centred, so an enlarged window keeps the preview in the middle;
    // getPos maps presses from wherever the preview sits.
    label->setAlignment(Qt::AlignCenter);
    pushButton = new QPushButton;
    // Said once, in the language installed when the picker opens: an open
    // picker keeps it, so it has no changeEvent of its own.
    pushButton->setText(tr("Save"));
    pushButton->setStyleSheet("background-color:rgba(216, 229, 253,255);font: 75 12pt 'Segoe UI semibold';"
                              "             color: rgb(64, 109, 255); border-radius:15;");
    // chrome_size counts one spacing and one button height for this column of two widgets, so
    // another row here has to be added there too.
    auto *layout = new QVBoxLayout;
    layout->addWidget(label);
    layout->addWidget(pushButton);
    setLayout(layout);

    // The router is a child of the label and goes with it, so no pointer to it is kept.
    new PressRouter(label, [this](QMouseEvent *event) { getPos(event); });
    connect(pushButton, &QPushButton::clicked, this, &Select_Center_window::save);
}

// Decodes and shrinks without touching a widget. A failed decode gives empty picture fields and a
// translated message; on success the message stays empty, and that is what add_image tests.
PickerPicture load_picker_picture(const QString &imgPath)
{
    const vemora::DecodedPicture picture = vemora::decode_picture(imgPath.toStdString());
    if (!picture)
        return {{}, {}, vemora::translated_text(picture.problem())};
    const cv::Mat &image = picture.value();
    PickerPicture loaded;
    loaded.full = QSize(image.cols, image.rows);
    // Both axes are forced to the preview's size whatever the picture's proportions, so a picture
    // of another shape is stretched. That is why getPos needs a separate ratio for each axis.
    cv::resize(image, loaded.scaled,
               cv::Size(Select_Center_window::kPreviewWidth, Select_Center_window::kPreviewHeight), 0, 0,
               cv::INTER_AREA);
    return loaded;
}

// Returns an empty string on success. On an error set_preview is not called, so an earlier picture
// and its size stay in place together.
QString Select_Center_window::add_image(const QString &imgPath)
{
    const PickerPicture picture = load_picker_picture(imgPath);
    if (picture.error.isEmpty())
        set_preview(picture.scaled, picture.full);
    return picture.error;
}

// For a picture that is already decoded. It is expected in BGR channel order, because set_preview
// swaps the channels to RGB.
void Select_Center_window::set_picture(const cv::Mat &picture)
{
    cv::Mat scaled;
    cv::resize(picture, scaled, cv::Size(kPreviewWidth, kPreviewHeight), 0, 0, cv::INTER_AREA);
    set_preview(scaled, QSize(picture.cols, picture.rows));
}

// Takes the shrunk pixels together with the size of the picture they came from, since the shrunk
// matrix alone can't tell getPos the full scale. The preview is shown at the current previewSize,
// so a new picture keeps the size the last placement chose.
void Select_Center_window::set_preview(const cv::Mat &scaled, QSize full)
{
    img_size = full;
    cv::Mat preview;
    cv::cvtColor(scaled, preview, cv::COLOR_BGR2RGB);
    // copy(): the QImage must own its pixels, the matrix goes out of scope.
    const QImage image(preview.data, preview.cols, preview.rows, static_cast<int>(preview.step), QImage::Format_RGB888);
    fullPreview = QPixmap::fromImage(image.copy());
    show_preview(previewSize);
}

// Sets previewSize and pixmap together, because getPos relies on the one describing the other.
// Scaling starts from fullPreview each time, so repeated placements don't add up their blur. The
// pixmap shown here carries no red mark.
void Select_Center_window::show_preview(QSize size)
{
    previewSize = size;
    pixmap = size == fullPreview.size() ? fullPreview
                                        : fullPreview.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    label->setPixmap(pixmap);
}

// The room the window needs besides the preview: margins across, and margins, one spacing and the
// button's preferred height down.
QSize Select_Center_window::chrome_size() const
{
    const QMargins margins = layout()->contentsMargins();
    return {margins.left() + margins.right(),
            margins.top() + margins.bottom() + layout()->spacing() + pushButton->sizeHint().height()};
}

void Select_Center_window::location_on_the_screen()
{
    // This placement has to use the assumed frame, because FrameWatch starts from the same value
    // and reports just frames that differ from it.
    place(assumed_window_frame());
    if (!frameWatch)
        frameWatch = new FrameWatch(*this, [this](QMargins frame) { place(frame); });
}

void Select_Center_window::place(QMargins frame)
{
    const QRect available = available_area_of(*this);
    const QSize full(kPreviewWidth, kPreviewHeight);
    const QSize chrome = chrome_size();
    // The preview gets what is left of the fitted client size once the chrome is taken off. On a
    // tiny screen that can be negative, so the next line raises it to at least 16 x 9 before
    // scaling in proportion.
    const QSize room = fitted_client_size(full + chrome, frame, available) - chrome;
    show_preview(full.scaled(room.expandedTo(QSize(16, 9)), Qt::KeepAspectRatio));
    // Has to follow show_preview and precede the lines below, which read the window's new width
    // and height.
    adjustSize();

    const QSize whole(width() + frame.left() + frame.right(), height() + frame.top() + frame.bottom());
    // QRect::right() is the last column inside, so 1 is added to get the edge: 1919 becomes 1920
    // on an area 1920 wide from 0. The rectangle includes the frame, as move() on a top-level
    // window positions the frame and not the client area.
    const QRect wanted(QPoint(available.right() + 1 - kPreviewWidth - 45, available.top()), whole);
    move(frame_position_inside(wanted, available));
}

// Escape closes without emitting centre_saved; other keys go on to QWidget.
void Select_Center_window::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Repeats the label's own alignment to find where the pixmap is drawn. With a 600-pixel-wide area
// and a 500-pixel preview, centring puts its left edge 50 pixels in.
QRect Select_Center_window::preview_rect() const
{
    const int margin = label->margin();
    const QRect area = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    const Qt::Alignment alignment = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    return QStyle::alignedRect(label->layoutDirection(), alignment, previewSize, area);
}

void Select_Center_window::getPos(QMouseEvent *event)
{
    // Presses beside the preview count as its nearest edge pixel, so the
    // centre always lands inside the picture.
    const QPoint offset = event->pos() - preview_rect().topLeft();
    const QPoint pressed(std::clamp(offset.x(), 0, previewSize.width() - 1),
                         std::clamp(offset.y(), 0, previewSize.height() - 1));

    // Preview pixels per picture pixel. A 500-pixel preview of a 4000-pixel-wide picture gives
    // 0.125, so a press at 100 becomes 800 and the last column, 499, becomes 3992. Without the
    // cast the integer division would give 0.
    const double conv_x = static_cast<double>(previewSize.width()) / img_size.width();
    const double conv_y = static_cast<double>(previewSize.height()) / img_size.height();
    position = {static_cast<int>(pressed.x() / conv_x), static_cast<int>(pressed.y() / conv_y)};

    // Painting on a copy leaves pixmap unmarked, so each press shows one point instead of adding
    // to the earlier ones.
    QPixmap marked = pixmap;
    QPainter painter(&marked);
    painter.setPen(QPen(QColor("red"), 5));
    painter.drawPoint(pressed);
    painter.end();
    label->setPixmap(marked);
    update();
}

// Emits before closing, so directly connected slots run while the window is still open. The
// position is the one from the latest press, or its initial value if there was none.
void Select_Center_window::save()
{
    emit centre_saved(position);
    close();
}
