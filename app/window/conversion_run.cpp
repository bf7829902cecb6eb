// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/main_window.h"
#include "window/window_centre.h"
#include "window/window_form.h"
#include "window/window_preview.h"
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

} // namespace

bool MyMainWindow::validate_inputs()
{
    if (const char *refusal = form->input_refusal()) {
        refuse(vemora::gui::refused_by_check(refusal));
        return false;
    }
    return true;
}

void MyMainWindow::note_run_values(const vemora::NetParameters &net)
{
    center = net.center;
    det_area_size = net.det_area_size;
    pixel_size_incrementor = net.increment;
    if (net.first_row)
        first_layer_resolution = *net.first_row;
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
    shown->reload_if_changed(imgPath);
    if (!validate_inputs())
        return;
    // Asked anew: the file may have changed since the preview read it.
    const vemora::MediaKind media = vemora::media_kind_of(QFile::encodeName(imgPath).toStdString());
    if (const std::optional<vemora::Problem> problem = make_copy_folder(media)) {
        refuse(vemora::gui::refused_by_problem(*problem));
        return;
    }
    vemora::ConversionRequest request = form->request(imgPath, output_dir, show_result(), layer_to_put);
    note_run_values(request.net);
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
    conversion->begin(request, media == vemora::MediaKind::Video, shown->shows_video() ? shown->frame_count() : 0);
}

void MyMainWindow::finish_run(const vemora::ConversionOutcome &outcome)
{
    end_run();
    if (!outcome.ok()) {
        refuse(outcome.problem ? vemora::gui::refused_by_problem(*outcome.problem)
                               : vemora::gui::refused_status(QString::fromStdString(outcome.error_text())));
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

void MyMainWindow::refuse(const vemora::gui::RunStatus &refusal)
{
    set_status(refusal);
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
