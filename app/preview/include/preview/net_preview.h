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
    // keepView: another frame of the video shown keeps the zoom and pan of the
    // one before when it has its size.
    void set_picture(const QImage &scaled, vemora::ImageSize full, bool keepView = false);
    // No picture (yet); the reason, if any, is shown instead.
    void clear_picture(const QString &reason = {});
    // No picture while the one named is being read; says so with its name.
    void show_loading(const QString &fileName);
    // The full picture's own pixels, shown wherever the copy would be
    // enlarged; ignored unless it is the full size of the picture shown.
    void set_full_pixels(const QImage &full);
    bool has_full_pixels() const { return !fullPixels_.isNull(); }
    // Whether a picture is shown (not a reason, nor a note that one is loading).
    bool has_picture() const { return !picture_.isNull(); }
    // The full size of the picture shown.
    vemora::ImageSize picture_size() const { return full_; }

    // The view: the whole picture fitted in (as at the start), or a zoom
    // (widget pixels per picture pixel) and a pan of the user's.
    void zoom_to_fit();
    // One picture pixel to one screen pixel, about the middle of the view.
    void zoom_to_actual();
    // Zooms by the factor, keeping the picture point under position where it is.
    void zoom_about(const QPointF &position, double factor);
    // One step in or out about the middle of the view, as a notch of the wheel does twice.
    void zoom_in();
    void zoom_out();
    // Moves the view by that many widget pixels.
    void pan_by(const QPointF &distance);
    // Shows the picture alone, without the net or the mosaic: the picture
    // before the conversion. Holding Backslash on the preview shows it too.
    void set_picture_alone(bool alone);
    bool shows_picture_alone() const { return pictureAlone_ || aloneHeld_; }
    bool fits() const { return fit_; }
    double zoom() const;
    // Full-picture pixels to widget pixels, as drawn now; its inverse maps presses.
    QTransform view_transform() const { return picture_transform(); }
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
    // The view is close enough for the picture's own pixels, which are not there.
    void full_pixels_wanted();

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    bool net_accepted() const { return has_picture() && params_ && refusal_.isEmpty() && !sketch_.problem; }
    // The text shown across the picture area in place of a net, if any.
    QString blocking_message() const;
    int caption_height() const;
    // Where the picture lies in the widget, letterboxed at its true aspect ratio.
    QRect picture_rect() const;
    // Where the picture and the net are drawn: the widget above the caption.
    QRect view_area() const;
    // Takes the fitted view as the user's, so that zooms and pans go on from it.
    void leave_fit();
    // Pans back as little as needed for part of the picture to stay in view.
    void keep_in_view();
    // Whether, at this zoom, the full picture's own pixels are drawn rather than the copy.
    bool wants_own_pixels(double shownScale) const;
    void paint_picture(QPainter &painter, const QTransform &transform);
    void paint_zoom_note(QPainter &painter, double shownScale) const;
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
    QImage fullPixels_; // the full picture, once decoded; empty until then
    bool fit_ = true;
    double scale_ = 1.0;
    QPointF offset_; // where picture pixel (0, 0) lies in the widget
    bool panning_ = false;
    QPointF lastPan_;
    vemora::ImageSize full_;
    QString clearReason_;
    bool loading_ = false; // clearReason_ names the picture being loaded
    // The form's refusal, ahead of any the net's check gives: context and English message.
    QByteArray refusalContext_;
    QByteArray refusal_;
    std::optional<vemora::NetParameters> params_;
    vemora::ColourMode mode_ = vemora::ColourMode::MaxColor;
    vemora::preview::NetSketch sketch_;
    bool showColours_ = false;
    bool pictureAlone_ = false;
    bool aloneHeld_ = false; // Backslash held on the preview
    bool german_ = false;
};

// A picture decoded and scaled for the preview (long side at most about 1600 px, never upscaled, INTER_AREA);
// safe on any thread; the window calls it off the GUI thread. error is a message when the picture cannot be read.
struct PreviewPicture { QImage scaled; vemora::ImageSize full; QString error; };
PreviewPicture load_preview_picture(const QString &path);
