// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/preview_link.h"

#include "window/window_form.h"
#include "window/window_preview.h"
#include "preview/net_preview.h"
#include "ui_dashboard.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSlider>

#include <utility>
#include <vector>

namespace {

// Long enough to take a typed number as one change, short enough to feel live.
constexpr int kPreviewDelayMs = 30;
// The window's width when it opens where the screen holds it.
constexpr int kOpeningWidth = 1100;

} // namespace

PreviewLink::PreviewLink(Ui::MainWindow &ui, const WindowForm &windowForm, std::function<int()> layer,
                         QWidget &window)
    : QObject(&window)
    , form(windowForm)
    , layerToPut(std::move(layer))
{
    // A window made larger than its opening size gives all the room to the
    // preview: the settings keep the width they have at the opening size.
    // (three fifths of the body, as the form divides it).
    const QMargins margins = ui.column_main->contentsMargins();
    const int body = kOpeningWidth - margins.left() - margins.right() - ui.row_body->spacing();
    ui.scroll_settings->setMaximumWidth(body * 3 / 5);
    ui.row_body->setStretch(0, 0);
    ui.row_body->setStretch(1, 1);
    netPreview = new NetPreview(ui.tab_preview);
    netPreview->setObjectName("preview");
    // The most the preview gets is the screen less what the window shows
    // beside it: a copy that covers that is sharp however large the window.
    QWidget *const side = ui.tabs_side;
    const auto room = [&window, side] {
        const QWidget &top = *window.window();
        if (!top.isVisible()) // not laid out yet
            return PictureStore::screen_box();
        const QSize beside = (top.size() - side->size()).expandedTo(QSize(0, 0));
        return (PictureStore::screen_box() - beside * top.devicePixelRatioF()).expandedTo(QSize(64, 64));
    };
    shownPart = new WindowPreview(*netPreview, *ui.slider_frame, *ui.label_frame,
                                  {ui.bar_frame, ui.checkBox_follow_subject}, room, this);
    connect(shownPart, &WindowPreview::picture_loaded, this, [this] {
        emit picture_loaded();
        update();
    });
    connect(shownPart, &WindowPreview::picture_shown, this,
            [tabs = ui.tabs_side, tab = ui.tab_preview] { tabs->setCurrentWidget(tab); });
    connect(shownPart, &WindowPreview::picture_failed, this, &PreviewLink::update);
    // Above the frame slider the form puts under it.
    ui.column_preview->insertWidget(0, netPreview, 1);
    add_tools(ui);

    delay.setSingleShot(true);
    delay.setInterval(kPreviewDelayMs);
    connect(&delay, &QTimer::timeout, this, &PreviewLink::update);
    for (QTextEdit *field : {ui.textEdit_select_center_x, ui.textEdit_select_center_y, ui.textEdit_sq_size,
                             ui.textEdit_pixel_incrementor, ui.textEdit_resol_first_row})
        connect(field, &QTextEdit::textChanged, &delay, qOverload<>(&QTimer::start));
    std::vector<QRadioButton *> radios = colour_radios_of(window);
    radios.insert(radios.end(), {ui.radio_growth_linear, ui.radio_growth_exponential});
    for (QRadioButton *radio : radios)
        connect(radio, &QRadioButton::toggled, &delay, qOverload<>(&QTimer::start));
    QTextEdit *const image = ui.textEdit_select_img;
    connect(image, &QTextEdit::textChanged, this, [this, image] {
        shownPart->load(image->toPlainText());
        delay.start();
    });
    connect(netPreview, &NetPreview::centre_chosen, this, &PreviewLink::centre_chosen);
    update();
}

void PreviewLink::add_tools(Ui::MainWindow &ui)
{
    auto *tools = new QHBoxLayout;
    auto *colours = new QCheckBox(ui.tab_preview);
    colours->setObjectName("checkBox_preview_colours");
    colours->setText("Mosaic colours (approximate)");
    tools->addWidget(colours);
    tools->addStretch(1);
    // Their captions and tooltips are said with the others (WindowLanguages).
    auto *fit = new QPushButton("Fit", ui.tab_preview);
    fit->setObjectName("btn_zoom_fit");
    auto *actual = new QPushButton("1:1", ui.tab_preview);
    actual->setObjectName("btn_zoom_actual");
    tools->addWidget(fit);
    tools->addWidget(actual);
    ui.column_preview->addLayout(tools);
    connect(colours, &QCheckBox::toggled, netPreview, &NetPreview::set_show_colours);
    connect(fit, &QPushButton::clicked, netPreview, &NetPreview::zoom_to_fit);
    connect(actual, &QPushButton::clicked, netPreview, &NetPreview::zoom_to_actual);
}

void PreviewLink::update()
{
    delay.stop();
    // The preview and Convert give one verdict: the input checks first, in
    // Convert's order, and only then the net's own check.
    if (const char *refusal = form.input_refusal())
        netPreview->show_refusal("MainWindow", refusal);
    else
        netPreview->set_parameters(form.net_parameters(layerToPut()), form.mode());
}

void PreviewLink::say_captions(bool german)
{
    shownPart->say_frame_number();
    // German numbers in the preview's caption; its words follow the translator.
    netPreview->set_german(german);
}
