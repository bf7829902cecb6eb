// SPDX-License-Identifier: GPL-3.0-or-later
// The live net preview beside the help text: the window lays it out and
// wires it to the form; what it shows is loaded by WindowPreview, and the
// net follows the form a moment after each change.
#include "window/main_window.h"
#include "window/window_form.h"
#include "window/window_preview.h"
#include "preview/net_preview.h"
#include "ui_dashboard.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSlider>

namespace {

// Long enough to take a typed number as one change, short enough to feel live.
constexpr int kPreviewDelayMs = 30;
// The window's width when it opens where the screen holds it.
constexpr int kOpeningWidth = 1100;

} // namespace

void MyMainWindow::set_up_preview()
{
    // A window made larger than its opening size gives all the room to the
    // preview: the settings keep the width they have at the opening size.
    // (three fifths of the body, as the form divides it).
    const QMargins margins = ui->column_main->contentsMargins();
    const int body = kOpeningWidth - margins.left() - margins.right() - ui->row_body->spacing();
    ui->scroll_settings->setMaximumWidth(body * 3 / 5);
    ui->row_body->setStretch(0, 0);
    ui->row_body->setStretch(1, 1);
    preview = new NetPreview(ui->tab_preview);
    preview->setObjectName("preview");
    // The most the preview gets is the screen less what the window shows
    // beside it: a copy that covers that is sharp however large the window.
    const auto room = [this] {
        const QWidget &top = *QWidget::window();
        if (!top.isVisible()) // not laid out yet
            return PictureStore::screen_box();
        const QSize beside = (top.size() - ui->tabs_side->size()).expandedTo(QSize(0, 0));
        return (PictureStore::screen_box() - beside * top.devicePixelRatioF()).expandedTo(QSize(64, 64));
    };
    shown = new WindowPreview(*preview, *ui->slider_frame, *ui->label_frame,
                              {ui->bar_frame, ui->checkBox_follow_subject}, room, this);
    connect(shown, &WindowPreview::picture_loaded, this, [this] {
        fit_fields_to_picture();
        update_preview();
    });
    connect(shown, &WindowPreview::picture_shown, this, [this] { ui->tabs_side->setCurrentWidget(ui->tab_preview); });
    connect(shown, &WindowPreview::picture_failed, this, &MyMainWindow::update_preview);
    // Above the frame slider the form puts under it.
    ui->column_preview->insertWidget(0, preview, 1);
    auto *tools = new QHBoxLayout;
    auto *colours = new QCheckBox(ui->tab_preview);
    colours->setObjectName("checkBox_preview_colours");
    colours->setText("Mosaic colours (approximate)");
    tools->addWidget(colours);
    tools->addStretch(1);
    // Their captions and tooltips are said with the others (WindowLanguages).
    auto *fit = new QPushButton("Fit", ui->tab_preview);
    fit->setObjectName("btn_zoom_fit");
    auto *actual = new QPushButton("1:1", ui->tab_preview);
    actual->setObjectName("btn_zoom_actual");
    tools->addWidget(fit);
    tools->addWidget(actual);
    ui->column_preview->addLayout(tools);
    connect(colours, &QCheckBox::toggled, preview, &NetPreview::set_show_colours);
    connect(fit, &QPushButton::clicked, preview, &NetPreview::zoom_to_fit);
    connect(actual, &QPushButton::clicked, preview, &NetPreview::zoom_to_actual);

    previewTimer.setSingleShot(true);
    previewTimer.setInterval(kPreviewDelayMs);
    connect(&previewTimer, &QTimer::timeout, this, &MyMainWindow::update_preview);
    for (QTextEdit *field : {ui->textEdit_select_center_x, ui->textEdit_select_center_y, ui->textEdit_sq_size,
                             ui->textEdit_pixel_incrementor, ui->textEdit_resol_first_row})
        connect(field, &QTextEdit::textChanged, &previewTimer, qOverload<>(&QTimer::start));
    std::vector<QRadioButton *> radios = colour_radios();
    radios.insert(radios.end(), {ui->radio_growth_linear, ui->radio_growth_exponential});
    for (QRadioButton *radio : radios)
        connect(radio, &QRadioButton::toggled, &previewTimer, qOverload<>(&QTimer::start));
    connect(ui->textEdit_select_img, &QTextEdit::textChanged, this, [this] {
        shown->load(ui->textEdit_select_img->toPlainText());
        previewTimer.start();
    });
    connect(preview, &NetPreview::centre_chosen, this, [this](vemora::Point chosen) {
        // The centre fields are the run's; a run under way keeps them.
        if (!converting)
            take_centre(chosen);
    });
    update_preview();
}

void MyMainWindow::update_preview()
{
    previewTimer.stop();
    // The preview and Convert give one verdict: the input checks first, in
    // Convert's order, and only then the net's own check.
    if (const char *refusal = form->input_refusal())
        preview->show_refusal("MainWindow", refusal);
    else
        preview->set_parameters(form->net_parameters(layer_to_put), form->mode());
}
