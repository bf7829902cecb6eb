// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/main_window.h"
#include "window/window_centre.h"
#include "window/window_run.h"
#include "window/result_windows.h"
#include "picker/window_placement.h"
#include "preview/net_preview.h"
#include "conversion/conversion.h"
#include "output/output_set.h"
#include "net/net_parameters.h"
#include "video/media_kind.h"
#include "ui_dashboard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

const char *const kFixedCopy = "Output/Output_color.png";

std::string text_of(const QTextEdit *field)
{
    return field->toPlainText().toStdString();
}

// A number field as it counts: blanks and line breaks around the number
// are not part of it, and a field of blanks alone is empty.
std::string number_in(const QTextEdit *field)
{
    return field->toPlainText().trimmed().toStdString();
}

} // namespace

const char *MyMainWindow::input_refusal() const
{
    const std::string image = text_of(ui->textEdit_select_img);
    const std::string x = number_in(ui->textEdit_select_center_x);
    const std::string y = number_in(ui->textEdit_select_center_y);
    const std::string detail = number_in(ui->textEdit_sq_size);
    const std::string increment = number_in(ui->textEdit_pixel_incrementor);
    const std::string firstRow = number_in(ui->textEdit_resol_first_row);

    // The first failing check names the problem; the order is part of the
    // contract, and the optional first row comes after the eight others.
    // The messages are English; refuse says them in the language shown.
    const std::vector<std::pair<bool, const char *>> checks{
        {image.empty(), QT_TRANSLATE_NOOP("MainWindow", "Please select image to proceed..!")},
        {!QFileInfo::exists(QString::fromStdString(image)),
         QT_TRANSLATE_NOOP("MainWindow", "Path of input image does not exists!")},
        {y.empty() || x.empty(), QT_TRANSLATE_NOOP("MainWindow", "Please select the center of detailed area..!")},
        {!vemora::is_all_digits(x) || !vemora::is_all_digits(y),
         QT_TRANSLATE_NOOP("MainWindow", "Please provide numeric input in center x and center y..!")},
        {detail.empty(), QT_TRANSLATE_NOOP("MainWindow", "Please provide input the detail area sq size..!")},
        {!vemora::is_all_digits(detail),
         QT_TRANSLATE_NOOP("MainWindow", "Please provide numeric input in detail area sq size..!")},
        {increment.empty(), QT_TRANSLATE_NOOP("MainWindow", "Please input the Pixel Incrementor..!")},
        {!vemora::is_decimal_number(increment),
         QT_TRANSLATE_NOOP("MainWindow", "Please provide numeric input in Pixel Incrementor..!")},
        {!firstRow.empty() && !vemora::is_all_digits(firstRow),
         QT_TRANSLATE_NOOP("MainWindow", "Please provide numeric input in resolution of the first row..!")},
    };
    for (const auto &[fails, message] : checks) {
        if (fails)
            return message;
    }
    return nullptr;
}

bool MyMainWindow::validate_inputs()
{
    if (const char *refusal = input_refusal()) {
        refuse(refusal);
        return false;
    }
    return true;
}

vemora::NetParameters MyMainWindow::net_parameters_from_form() const
{
    auto whole_number = [](const QTextEdit *field) { return vemora::parse_all_digits(number_in(field)).value_or(0); };
    vemora::NetParameters net;
    net.center = {whole_number(ui->textEdit_select_center_x), whole_number(ui->textEdit_select_center_y)};
    net.det_area_size = whole_number(ui->textEdit_sq_size);
    net.increment = vemora::parse_decimal_number(number_in(ui->textEdit_pixel_incrementor));
    net.first_row = vemora::first_row_from_text(number_in(ui->textEdit_resol_first_row));
    net.growth_type = vemora::growth_type_from_text(growth_type.toStdString()).value_or(vemora::GrowthType::Exponential);
    net.layer_to_put = layer_to_put;
    return net;
}

vemora::ConversionRequest MyMainWindow::request_from_form()
{
    vemora::ConversionRequest request;
    request.net = net_parameters_from_form();
    center = request.net.center;
    det_area_size = request.net.det_area_size;
    pixel_size_incrementor = request.net.increment;
    if (request.net.first_row)
        first_layer_resolution = *request.net.first_row;

    request.image_path = imgPath.toStdString();
    request.output_dir = output_dir.toStdString();
    request.color_mode = colour_mode();
    request.keep_pictures = show_result();
    return request;
}

std::vector<QWidget *> MyMainWindow::run_changing_controls() const
{
    std::vector<QWidget *> controls{ui->btn_convert, ui->btn_browse, ui->btn_browse_output, ui->btn_select_center,
                                    ui->btn_auto_center};
    for (QRadioButton *radio : colour_radios())
        controls.push_back(radio);
    controls.insert(controls.end(), {ui->radio_growth_linear, ui->radio_growth_exponential, ui->checkBox_show_result,
                                     ui->checkBox_detail_from_subject, ui->checkBox_follow_subject,
                                     ui->textEdit_select_img, ui->textEdit_select_center_x,
                                     ui->textEdit_select_center_y, ui->textEdit_sq_size,
                                     ui->textEdit_pixel_incrementor, ui->textEdit_resol_first_row});
    return controls;
}

void MyMainWindow::start_conversion()
{
    if (converting)
        return;
    reload_changed_file();
    if (!validate_inputs())
        return;
    // Asked anew: the file may have changed since the preview read it.
    const vemora::MediaKind media = vemora::media_kind_of(QFile::encodeName(imgPath).toStdString());
    if (const std::optional<vemora::Problem> problem = make_copy_folder(media)) {
        refuse(*problem);
        return;
    }
    vemora::ConversionRequest request = request_from_form();
    if (media == vemora::MediaKind::Video) {
        // A video's frames are not kept to be shown: there are too many.
        request.keep_pictures = false;
        if (ui->checkBox_follow_subject->isChecked())
            request.choose_center = WindowCentre::follower(ui->checkBox_detail_from_subject->isChecked());
    }
    begin_run(request, media);
}

std::optional<vemora::Problem> MyMainWindow::make_copy_folder(vemora::MediaKind media) const
{
    namespace fs = std::filesystem;
    const QString copyFolder = QDir::current().absoluteFilePath(QFileInfo(kFixedCopy).path());
    const fs::path folder(QFile::encodeName(copyFolder).toStdString());
    std::error_code error, ignored;
    fs::create_directory(folder, error);
    const bool picture = media == vemora::MediaKind::Picture;
    // A video writes there only when it is its output folder.
    const bool needed = picture || QDir::cleanPath(QDir::current().absoluteFilePath(output_dir)) == copyFolder;
    // Why it could not be made is the refusal: the run would only find it missing.
    if (error && needed && fs::symlink_status(folder, ignored).type() == fs::file_type::not_found)
        return vemora::Problem{vemora::ProblemCode::FolderNotCreated, {folder.native(), error.message()}};
    // The copy is written after the outputs: a copy that cannot be written
    // is refused before any of them is.
    const fs::path copy = folder / QFile::encodeName(QFileInfo(kFixedCopy).fileName()).toStdString();
    if (picture)
        if (const vemora::Check writable = vemora::check_output_names({copy}); !writable)
            return writable.problem();
    return std::nullopt;
}

void MyMainWindow::wire_run()
{
    conversion = new WindowRun(kFixedCopy, this);
    connect(conversion, &WindowRun::net_progress, ui->progressBar_net_gen, &QProgressBar::setValue);
    connect(conversion, &WindowRun::colour_progress, ui->progressBar_color_appl, &QProgressBar::setValue);
    connect(conversion, &WindowRun::finished, this, &MyMainWindow::finish_run);
}

void MyMainWindow::begin_run(const vemora::ConversionRequest &request, vemora::MediaKind media)
{
    runGuard.emplace(converting, run_changing_controls());
    ui->btn_cancel->setEnabled(true);
    reset_progress();
    set_status(vemora::gui::plain_status(vemora::gui::RunStatus::Kind::Running));
    conversion->begin(request, media == vemora::MediaKind::Video, videoShown ? videoFrameCount : 0);
}

void MyMainWindow::finish_run(const vemora::ConversionOutcome &outcome)
{
    end_run();
    if (!outcome.ok()) {
        if (outcome.problem)
            refuse(*outcome.problem);
        else
            refuse(QString::fromStdString(outcome.error_text()));
    } else {
        // A video has no fixed copy: its mosaic is no picture.
        const bool video = !vemora::output_path_of(outcome.outputs, vemora::OutputKind::Video).empty();
        const vemora::gui::RunStatus written = vemora::gui::written_status(outcome, video ? QString() : kFixedCopy);
        writtenFolder = written.folder;
        set_status(written);
        // Written is done, whatever a video's container made of its length
        // and however its last frame's colouring was counted.
        ui->progressBar_net_gen->setValue(100);
        ui->progressBar_color_appl->setValue(100);
        // The pictures are only kept when Show Result was ticked.
        if (!outcome.color_output.empty())
            results->show(outcome.color_output, outcome.input, result_places_now());
    }
    emit run_ended();
}

ResultPlaces MyMainWindow::result_places_now() const
{
    const QWidget &topLevel = *QWidget::window();
    const QRect previewOnScreen(preview->mapToGlobal(QPoint(0, 0)), preview->size());
    return result_places(topLevel.frameGeometry(), previewOnScreen, available_area_of(topLevel));
}

void MyMainWindow::cancel_conversion()
{
    if (!conversion->running())
        return;
    conversion->cancel();
    end_run();
    reset_progress();
    set_status(vemora::gui::plain_status(vemora::gui::RunStatus::Kind::Cancelled));
    emit run_ended();
}

void MyMainWindow::end_run()
{
    runGuard.reset();
    ui->btn_cancel->setEnabled(false);
}

void MyMainWindow::reset_progress()
{
    ui->progressBar_net_gen->setValue(0);
    ui->progressBar_color_appl->setValue(0);
}

void MyMainWindow::refuse(const QString &reason)
{
    set_status(vemora::gui::refused_status(reason));
    showdialog(reason);
}

void MyMainWindow::refuse(const char *check)
{
    set_status(vemora::gui::refused_by_check(check));
    showdialog(vemora::gui::reason_text(status));
}

void MyMainWindow::refuse(const vemora::Problem &problem)
{
    set_status(vemora::gui::refused_by_problem(problem));
    showdialog(vemora::gui::reason_text(status));
}

void MyMainWindow::set_status(const vemora::gui::RunStatus &newStatus)
{
    status = newStatus;
    ui->label_status->setText(vemora::gui::status_text(status));
    // Open folder belongs to the run that wrote, and stays after it failed to open.
    ui->btn_open_folder->setEnabled(status.kind == vemora::gui::RunStatus::Kind::Written
                                    || status.kind == vemora::gui::RunStatus::Kind::FolderNotOpened);
}

void MyMainWindow::open_output_folder()
{
    if (!ui->btn_open_folder->isEnabled() || writtenFolder.isEmpty())
        return;
    // Without a file manager Qt only tells the terminal; the window says it here.
    if (!open_url(QUrl::fromLocalFile(writtenFolder)))
        set_status(vemora::gui::folder_not_opened_status(writtenFolder));
}
