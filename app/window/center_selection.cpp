// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/main_window.h"
#include "picker/otherClass.h"
#include "preview/picture_store.h"
#include "ui_dashboard.h"

#include <opencv2/imgproc.hpp>

#include "run/off_thread.h"

void MyMainWindow::select_center()
{
    if (imgPath.isEmpty()) {
        showdialog("Please select image to proceed..!");
        return;
    }
    // The picker opens on the screen copy the preview shows, decoded once
    // off the window's thread; its presses still map to full-picture pixels.
    ui->btn_select_center->setEnabled(false);
    fetch_shown(this, [this](const ScreenPicture &picture) {
        ui->btn_select_center->setEnabled(!converting);
        if (!picture.error.isEmpty()) {
            showdialog(picture.error);
            return;
        }
        const QImage &copy = picture.copy;
        const cv::Mat rgb(copy.height(), copy.width(), CV_8UC3, const_cast<uchar *>(copy.constBits()),
                          static_cast<std::size_t>(copy.bytesPerLine()));
        cv::Mat bgr;
        cv::cvtColor(rgb, bgr, cv::COLOR_RGB2BGR);
        auto picker = std::make_unique<Select_Center_window>(selected_language);
        picker->set_preview(bgr, QSize(picture.full.width, picture.full.height));
        connect(picker.get(), &Select_Center_window::centre_saved, this, &MyMainWindow::take_centre);
        // Replacing the held picker closes and destroys the earlier one.
        window = std::move(picker);
        window->location_on_the_screen();
        window->show();
    });
}

void MyMainWindow::take_centre(vemora::Point chosen)
{
    center = chosen;
    ui->textEdit_select_center_x->setPlainText(QString::number(chosen.x));
    ui->textEdit_select_center_y->setPlainText(QString::number(chosen.y));
}
