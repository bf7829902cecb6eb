// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/main_window.h"
#include "picker/otherClass.h"
#include "ui_dashboard.h"

#include "run/off_thread.h"

void MyMainWindow::select_center()
{
    if (imgPath.isEmpty()) {
        showdialog("Please select image to proceed..!");
        return;
    }
    // A large picture takes seconds to decode: the window answers meanwhile,
    // and the picker opens once its preview is ready.
    ui->btn_select_center->setEnabled(false);
    const QString path = imgPath;
    run_off_thread<PickerPicture>(this, [path] { return load_picker_picture(path); }, [this](const PickerPicture &picture) {
        ui->btn_select_center->setEnabled(!converting);
        if (!picture.error.isEmpty()) {
            showdialog(picture.error);
            return;
        }
        auto picker = std::make_unique<Select_Center_window>(selected_language);
        picker->set_preview(picture.scaled, picture.full);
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
