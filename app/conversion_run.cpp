/*
 * Checks the form, turns it into a conversion request and runs the conversion within one call.
 * Validation has to come first, because the request is built by dereferencing parsed numbers
 * without testing them. The converting flag ties the parts together: a start while it is set does
 * nothing, and a guard object holds it for the length of the run.
 */
#include "app/main_window.h"
#include "app/result_windows.h"
#include "app/run_guard.h"
#include "conversion/conversion.h"
#include "net/net_parameters.h"
#include "app/ui_dashboard.h"

#include <QDir>
#include <QFileInfo>

#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string text_of(const QTextEdit *field)
{
    return field->toPlainText().toStdString();
}

} // namespace

// Reads the fields' text, not the window's members, which request_from_form() fills only later.
// All conditions are evaluated while the list is built, so each must cope with input that an
// earlier one rejects; an empty form fails several but shows only the first message.
bool MyMainWindow::validate_inputs()
{
    const std::string image = text_of(ui->textEdit_select_img);
    const std::string x = text_of(ui->textEdit_select_center_x);
    const std::string y = text_of(ui->textEdit_select_center_y);
    const std::string detail = text_of(ui->textEdit_sq_size);
    const std::string increment = text_of(ui->textEdit_pixel_incrementor);

    // The first failing check names the problem; the order is part of the contract.
    const std::vector<std::pair<bool, const char *>> checks{
        {image.empty(), "Please select image to proceed..!"},
        {!QFileInfo::exists(QString::fromStdString(image)), "Path of input image does not exists!"},
        {y.empty() || x.empty(), "Please select the center of detailed area..!"},
        {!vemora::is_all_digits(x) || !vemora::is_all_digits(y),
         "Please provide numeric input in center x and center y..!"},
        {detail.empty(), "Please provide input the detail area sq size..!"},
        {!vemora::is_all_digits(detail), "Please provide numeric input in detail area sq size..!"},
        {increment.empty(), "Please input the Pixel Incrementor..!"},
        {!vemora::is_decimal_number(increment), "Please provide numeric input in Pixel Incrementor..!"},
    };
    for (const auto &[fails, message] : checks) {
        if (fails) {
            showdialog(message);
            return false;
        }
    }
    return true;
}

// Call only after validate_inputs() has returned true. The window's own fields are updated on the
// way, so afterwards they hold the values of this run.
vemora::ConversionRequest MyMainWindow::request_from_form()
{
    center = {*vemora::parse_all_digits(text_of(ui->textEdit_select_center_x)),
              *vemora::parse_all_digits(text_of(ui->textEdit_select_center_y))};
    det_area_size = *vemora::parse_all_digits(text_of(ui->textEdit_sq_size));
    pixel_size_incrementor = vemora::parse_decimal_number(text_of(ui->textEdit_pixel_incrementor));
    // validate_inputs() does not check this field. Without a value the request gets the empty
    // optional and first_layer_resolution keeps its earlier number.
    const std::optional<int> firstRow = vemora::first_row_from_text(text_of(ui->textEdit_resol_first_row));
    if (firstRow)
        first_layer_resolution = *firstRow;

    vemora::ConversionRequest request;
    request.image_path = imgPath.toStdString();
    request.output_dir = output_dir.toStdString();
    request.net.center = center;
    request.net.det_area_size = det_area_size;
    request.net.increment = pixel_size_incrementor;
    request.net.first_row = firstRow;
    // Text that names no growth type falls back to Exponential, just as an unknown colour mode
    // below falls back to MaxColor.
    request.net.growth_type = vemora::growth_type_from_text(growth_type.toStdString()).value_or(vemora::GrowthType::Exponential);
    request.net.layer_to_put = layer_to_put;
    request.color_mode = vemora::colour_mode_from_text(color_selection_type.toStdString()).value_or(vemora::ColourMode::MaxColor);
    request.fixed_copy_path = "Output/Output_color.png";
    // The same switch is read again after the run to decide whether the pictures are displayed.
    request.keep_pictures = show_result();
    return request;
}

// Controls handed to RunGuard for a run. A new input that request_from_form() reads belongs in
// this list too.
std::vector<QWidget *> MyMainWindow::run_changing_controls() const
{
    return {ui->btn_convert, ui->btn_browse, ui->btn_browse_output, ui->btn_select_center,
            ui->radio_most_frequent, ui->radio_random, ui->radio_average, ui->radio_growth_linear,
            ui->radio_growth_exponential, ui->checkBox_show_result, ui->textEdit_select_img,
            ui->textEdit_select_center_x, ui->textEdit_select_center_y, ui->textEdit_sq_size,
            ui->textEdit_pixel_incrementor, ui->textEdit_resol_first_row};
}

void MyMainWindow::start_conversion()
{
    // The flag is tested first, so a repeated start during a run brings up no message.
    if (converting || !validate_inputs())
        return;
    // The fixed copy path of the request points into this folder. mkdir also returns false when
    // the folder already exists, so its result is no sign of failure.
    QDir().mkdir("Output");
    const vemora::ConversionRequest request = request_from_form();

    // Lives until the function returns, so the wait on the result windows below still counts as
    // converting.
    const RunGuard guard(converting, run_changing_controls());
    vemora::ConversionOutcome outcome = vemora::convert_picture(request, *this);
    if (!outcome.ok()) {
        showdialog(QString::fromStdString(outcome.error));
        return;
    }
    if (show_result()) {
        display_img("colorOutput", outcome.color_output);
        display_img("Input", outcome.input);
        wait_for_result_windows({"colorOutput", "Input"});
    }
}
