/*
 * Opens a picker window on the current image and copies the centre it reports into the form. The
 * picker is shown only once it has accepted the image and its signal is connected.
 */
#include "app/main_window.h"
#include "picker/otherClass.h"
#include "app/ui_dashboard.h"

void MyMainWindow::select_center()
{
    if (imgPath.isEmpty()) {
        showdialog("Please select image to proceed..!");
        return;
    }
    auto picker = std::make_unique<Select_Center_window>(selected_language);
    // A non-empty result is the reason for refusal; returning then destroys the new picker and
    // leaves the earlier one in place.
    const QString problem = picker->add_image(imgPath);
    if (!problem.isEmpty()) {
        showdialog(problem);
        return;
    }
    // Replacing the held picker closes and destroys the earlier one.
    connect(picker.get(), &Select_Center_window::centre_saved, this, &MyMainWindow::take_centre);
    window = std::move(picker);
    window->location_on_the_screen();
    window->show();
}

void MyMainWindow::take_centre(vemora::Point chosen)
{
    center = chosen;
    ui->textEdit_select_center_x->setPlainText(QString::number(chosen.x));
    ui->textEdit_select_center_y->setPlainText(QString::number(chosen.y));
}
