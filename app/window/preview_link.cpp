// SPDX-License-Identifier: GPL-3.0-or-later
// The live net preview beside the help text: the picture loads off the
// window's thread, and the net follows the form a moment after each change.
#include "window/main_window.h"
#include "preview/net_preview.h"
#include "ui_dashboard.h"

#include <QCheckBox>
#include <QCoreApplication>
#include "run/off_thread.h"

namespace {

// Long enough to take a typed number as one change, short enough to feel live.
constexpr int kPreviewDelayMs = 30;

} // namespace

void MyMainWindow::set_up_preview()
{
    preview = new NetPreview(ui->tab_preview);
    preview->setObjectName("preview");
    ui->column_preview->addWidget(preview);
    auto *colours = new QCheckBox(ui->tab_preview);
    colours->setObjectName("checkBox_preview_colours");
    colours->setText("Mosaic colours (approximate)");
    ui->column_preview->addWidget(colours);
    connect(colours, &QCheckBox::toggled, preview, &NetPreview::set_show_colours);

    previewTimer.setSingleShot(true);
    previewTimer.setInterval(kPreviewDelayMs);
    connect(&previewTimer, &QTimer::timeout, this, &MyMainWindow::update_preview);
    for (QTextEdit *field : {ui->textEdit_select_center_x, ui->textEdit_select_center_y, ui->textEdit_sq_size,
                             ui->textEdit_pixel_incrementor, ui->textEdit_resol_first_row})
        connect(field, &QTextEdit::textChanged, &previewTimer, qOverload<>(&QTimer::start));
    for (QRadioButton *radio : {ui->radio_most_frequent, ui->radio_random, ui->radio_average,
                                ui->radio_growth_linear, ui->radio_growth_exponential})
        connect(radio, &QRadioButton::toggled, &previewTimer, qOverload<>(&QTimer::start));
    connect(ui->textEdit_select_img, &QTextEdit::textChanged, this, [this] {
        load_preview(ui->textEdit_select_img->toPlainText());
        previewTimer.start();
    });
    connect(preview, &NetPreview::centre_chosen, this, [this](vemora::Point chosen) {
        // The centre fields are the run's; a run under way keeps them.
        if (!converting)
            take_centre(chosen);
    });
    update_preview();
}

void MyMainWindow::load_preview(const QString &path)
{
    const quint64 load = ++previewLoads;
    if (path.isEmpty()) {
        preview->clear_picture();
        return;
    }
    run_off_thread<PreviewPicture>(this, [path] { return load_preview_picture(path); },
                                   [this, load, path](const PreviewPicture &picture) {
                                       // Only the picture the field names now counts.
                                       if (load == previewLoads)
                                           show_preview_picture(path, picture);
                                   });
}

void MyMainWindow::show_preview_picture(const QString &path, const PreviewPicture &picture)
{
    loadedPicture.clear();
    if (!picture.error.isEmpty()) {
        preview->clear_picture(picture.error);
        update_preview();
        return;
    }
    loadedPicture = path;
    loadedSize = picture.full;
    fit_fields_to_picture();
    // Parameters first: the picture then builds the net once, not twice.
    update_preview();
    preview->set_picture(picture.scaled, picture.full);
    ui->tabs_side->setCurrentWidget(ui->tab_preview);
}

void MyMainWindow::update_preview()
{
    previewTimer.stop();
    // The preview and Convert give one verdict: the input checks first, in
    // Convert's order, and only then the net's own check.
    if (const char *refusal = input_refusal())
        preview->show_refusal("MainWindow", refusal);
    else
        preview->set_parameters(net_parameters_from_form(), colour_mode());
}
