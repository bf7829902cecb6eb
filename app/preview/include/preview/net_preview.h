// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "colour/colour_mode.h"
#include "net/geometry.h"
#include "net/net_parameters.h"
#include <QImage>
#include <QWidget>

#include "preview/net_preview_sketch.h"

#include <QPixmap>

#include <optional>

// A live sketch of the net a conversion would build for the chosen
// picture and parameters, drawn over a screen-sized copy of the picture.
class NetPreview : public QWidget {
    Q_OBJECT
public:
    explicit NetPreview(QWidget *parent = nullptr);
    // The picture to draw on: a copy scaled for the screen, and the full picture's size.
    void set_picture(const QImage &scaled, vemora::ImageSize full);
    // No picture (yet); the reason, if any, is shown instead.
    void clear_picture(const QString &reason = {});
    // Shows the net these parameters give for the picture, or the reason the conversion would refuse them;
    // notes values the net uses differently from what was typed.
    void set_parameters(const vemora::NetParameters &params, vemora::ColourMode mode);
    // Shows no net but the reason Convert would refuse the form before it
    // builds one: an English message, said in the language shown through its
    // translation context; the next parameters replace it.
    void show_refusal(const char *context, const char *message);
    // Draws the blocks in the mosaic colours of the chosen mode, computed from the scaled copy (labelled as an approximation).
    void set_show_colours(bool on);
    // The number separators of the caption; its words follow the installed translator.
    void set_german(bool german);
    // What the preview's caption line says now (for tests and the window's status).
    QString status_text() const;

    QSize sizeHint() const override;

signals:
    // A press or drag on the picture, in full-picture pixels.
    void centre_chosen(vemora::Point centre);

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    bool has_picture() const { return !picture_.isNull(); }
    bool net_accepted() const { return has_picture() && params_ && refusal_.isEmpty() && sketch_.refusal.empty(); }
    QString refusal_text() const;
    // The text shown across the picture area in place of a net, if any.
    QString blocking_message() const;
    int caption_height() const;
    // Where the picture lies in the widget, letterboxed at its true aspect ratio.
    QRect picture_rect() const;
    // Full-picture pixels to widget pixels: drawing uses it, and its inverse maps presses.
    QTransform picture_transform() const;
    void choose_centre_at(const QPointF &widgetPosition);
    void rebuild_net();
    void rebuild_colours();
    void refresh();
    void paint_message(QPainter &painter, const QRect &area, const QString &text) const;

    QImage picture_; // the scaled copy, 8-bit RGB
    QPixmap picturePixmap_;
    QPixmap mosaicPixmap_;
    vemora::ImageSize full_;
    QString clearReason_;
    // The form's refusal, ahead of any the net's check gives: context and English message.
    QByteArray refusalContext_;
    QByteArray refusal_;
    std::optional<vemora::NetParameters> params_;
    vemora::ColourMode mode_ = vemora::ColourMode::MaxColor;
    vemora::preview::NetSketch sketch_;
    bool showColours_ = false;
    bool german_ = false;
};

// A picture decoded and scaled for the preview (long side at most about 1600 px, never upscaled, INTER_AREA);
// safe on any thread; the window calls it off the GUI thread. error is a message when the picture cannot be read.
struct PreviewPicture { QImage scaled; vemora::ImageSize full; QString error; };
PreviewPicture load_preview_picture(const QString &path);
