// SPDX-License-Identifier: GPL-3.0-or-later
// The live net preview beside the help text: the picture loads off the
// window's thread, and the net follows the form a moment after each change.
#include "window/main_window.h"
#include "preview/net_preview.h"
#include "preview/picture_store.h"
#include "subject/suggestion_scale.h"
#include "ui_dashboard.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include "run/off_thread.h"

namespace {

// Long enough to take a typed number as one change, short enough to feel live.
constexpr int kPreviewDelayMs = 30;
// The window's width when it opens where the screen holds it.
constexpr int kOpeningWidth = 1100;
// Pictures up to this many pixels are read in full for close zooms as soon
// as their copy shows; larger ones (up to gigabytes decoded) only once the
// view zooms that close.
constexpr double kEagerFullPixels = 150e6;

} // namespace

void MyMainWindow::set_up_preview()
{
    // Copies keep enough pixels for Auto's search, which works at that size.
    pictures = new PictureStore(vemora::kSuggestionPixels, this);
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
    pictures->set_room([this] {
        const QWidget &top = *QWidget::window();
        if (!top.isVisible()) // not laid out yet
            return PictureStore::screen_box();
        const QSize beside = (top.size() - ui->tabs_side->size()).expandedTo(QSize(0, 0));
        return (PictureStore::screen_box() - beside * top.devicePixelRatioF()).expandedTo(QSize(64, 64));
    });
    ui->column_preview->addWidget(preview, 1);
    auto *tools = new QHBoxLayout;
    auto *colours = new QCheckBox(ui->tab_preview);
    colours->setObjectName("checkBox_preview_colours");
    colours->setText("Mosaic colours (approximate)");
    tools->addWidget(colours);
    tools->addStretch(1);
    // Their captions and tooltips are set with the others (apply_captions).
    auto *fit = new QPushButton("Fit", ui->tab_preview);
    fit->setObjectName("btn_zoom_fit");
    auto *actual = new QPushButton("1:1", ui->tab_preview);
    actual->setObjectName("btn_zoom_actual");
    tools->addWidget(fit);
    tools->addWidget(actual);
    ui->column_preview->addLayout(tools);
    set_zoom_tooltips();
    connect(colours, &QCheckBox::toggled, preview, &NetPreview::set_show_colours);
    connect(fit, &QPushButton::clicked, preview, &NetPreview::zoom_to_fit);
    connect(actual, &QPushButton::clicked, preview, &NetPreview::zoom_to_actual);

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
    connect(preview, &NetPreview::full_pixels_wanted, this, &MyMainWindow::load_full_pixels_once);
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
    // Until this path is read or refused, the preview names it, not an earlier one's problem.
    preview->show_loading(QFileInfo(path).fileName());
    pictures->fetch(path, this, [this, path, load](const ScreenPicture &picture) {
        // Only the picture the field names now counts.
        if (load == previewLoads)
            show_preview_picture(picture, path);
    });
}

void MyMainWindow::show_preview_picture(const ScreenPicture &picture, const QString &path)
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
    preview->set_picture(picture.copy, picture.full);
    ui->tabs_side->setCurrentWidget(ui->tab_preview);
    shownPath = path;
    if (static_cast<double>(picture.full.width) * picture.full.height <= kEagerFullPixels)
        load_full_pixels_once();
}

void MyMainWindow::load_full_pixels_once()
{
    const quint64 load = previewLoads;
    if (fullPixelsLoad == load)
        return;
    fullPixelsLoad = load;
    // The picture's own pixels, for close zooms, follow in the background.
    run_off_thread<QImage>(this, [path = shownPath] { return load_full_pixels(path); }, [this, load](const QImage &full) {
        if (load == previewLoads)
            preview->set_full_pixels(full);
    });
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
