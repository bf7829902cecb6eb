// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "net/geometry.h"

#include <QMargins>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QWidget>

#include <opencv2/core/mat.hpp>

class FrameWatch;
class QKeyEvent;
class QLabel;
class QMouseEvent;
class QPushButton;

// The centre picker: a 1280 x 720 preview of the input picture (smaller on
// a screen that cannot hold it); a press on it marks a point, and Save
// hands the point, in pixels of the full picture, to whoever listens to
// centre_saved and closes the picker. Escape closes it without saving.
class Select_Center_window : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPreviewWidth = 1280;
    static constexpr int kPreviewHeight = 720;

    // language is the window's language name, kept in selected_lang; the
    // captions come from the translator installed at construction.
    explicit Select_Center_window(const QString &language);

    // Loads the picture. Returns a message for the user when it cannot be
    // read, and an empty text otherwise.
    QString add_image(const QString &imgPath);
    // Shows a decoded 8-bit BGR picture as the preview and takes its size.
    void set_picture(const cv::Mat &picture);
    // Shows a scaled copy of the picture (8-bit BGR, any size; shown at the
    // preview's size) and takes the full picture's size, to which presses map.
    void set_preview(const cv::Mat &scaled, QSize full);
    // Places the picker at the top right of its screen, frame included,
    // moving it and shrinking the preview where the screen is smaller; it
    // is placed again once the window manager's real frame is known.
    void location_on_the_screen();
    void getPos(QMouseEvent *event);
    QSize preview_size() const { return previewSize; }

    QString selected_lang;
    QLabel *label = nullptr;
    QPushButton *pushButton = nullptr;
    QPixmap pixmap; // the preview as shown, never painted on
    vemora::Point position{100, 100};
    QSize img_size{720, 480}; // width, then height

signals:
    // The point marked last, in pixels of the full picture.
    void centre_saved(vemora::Point centre);

public slots:
    void save();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QRect preview_rect() const;
    void place(QMargins frame);
    void show_preview(QSize size);
    // What the window needs beside the preview: margins, spacing, Save.
    QSize chrome_size() const;

    QPixmap fullPreview; // kPreviewWidth x kPreviewHeight
    QSize previewSize{kPreviewWidth, kPreviewHeight};
    FrameWatch *frameWatch = nullptr;
};

// A picture decoded and scaled for the picker, with its full size; error is a
// message for the user when it cannot be read. Safe on any thread, so a large
// picture need not hold the window while it decodes.
struct PickerPicture {
    cv::Mat scaled;
    QSize full;
    QString error;
};
PickerPicture load_picker_picture(const QString &imgPath);
