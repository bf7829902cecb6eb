#include "app/main_window.h"
#include "picker/otherClass.h"

void MyMainWindow::select_center()
{
    if (imgPath.isEmpty()) {
        showdialog("Please select image to proceed..!");
        return;
    }
    auto picker = std::make_unique<Select_Center_window>(selected_language);
    const QString problem = picker->add_image(imgPath, this);
    if (!problem.isEmpty()) {
        showdialog(problem);
        return;
    }
    // Replacing the held picker closes and destroys the earlier one.
    window = std::move(picker);
    window->location_on_the_screen();
    window->show();
}
