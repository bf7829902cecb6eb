// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/preview_link.h"

#include "window/window_form.h"
#include "window/window_preview.h"
#include "preview/net_preview.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTextEdit>

#include <utility>
#include <vector>

namespace {

// Long enough to take a typed number as one change, short enough to feel live.
constexpr int kPreviewDelayMs = 30;

} // namespace

PreviewLink::PreviewLink(const PreviewPlaces &places, const WindowForm &windowForm, std::function<int()> layer,
                         QWidget &window)
    : QObject(&window)
    , form(windowForm)
    , layerToPut(std::move(layer))
{
    netPreview = new NetPreview(places.tab);
    netPreview->setObjectName("preview");
    // The most the preview gets is the screen less what the window shows
    // beside it: a copy that covers that is sharp however large the window.
    QTabWidget *const tabs = places.tabs;
    const auto room = [&window, tabs] {
        const QWidget &top = *window.window();
        if (!top.isVisible()) // not laid out yet
            return PictureStore::screen_box();
        const QSize beside = (top.size() - tabs->size()).expandedTo(QSize(0, 0));
        return (PictureStore::screen_box() - beside * top.devicePixelRatioF()).expandedTo(QSize(64, 64));
    };
    // The time code of the frame shown, after its number.
    auto *timeCode = new QLabel(places.tab);
    timeCode->setObjectName("label_time_code");
    places.frameBar->addWidget(timeCode);
    std::vector<QWidget *> videoOnly = places.videoOnly;
    videoOnly.push_back(timeCode);
    shownPart = new WindowPreview(*netPreview, *places.frameSlider, *places.frameNumber, videoOnly, room, this);
    QSlider *const slider = places.frameSlider;
    const auto say_time = [this, slider, timeCode] {
        timeCode->setText(WindowPreview::time_code(slider->value(), shownPart->frame_rate()));
    };
    connect(slider, &QSlider::valueChanged, timeCode, say_time);
    connect(shownPart, &WindowPreview::picture_shown, timeCode, say_time);
    connect(shownPart, &WindowPreview::picture_loaded, this, [this] {
        emit picture_loaded();
        update();
    });
    connect(shownPart, &WindowPreview::picture_shown, this, [tabs, tab = places.tab] { tabs->setCurrentWidget(tab); });
    connect(shownPart, &WindowPreview::picture_failed, this, &PreviewLink::update);
    // Play before the frame slider; its caption says what a press does.
    playButton = new QPushButton(QCoreApplication::translate("MainWindow", "Play"), places.tab);
    playButton->setObjectName("btn_play");
    playButton->setProperty("role", QStringLiteral("tool"));
    places.frameBar->insertWidget(0, playButton);
    connect(playButton, &QPushButton::clicked, shownPart, &WindowPreview::toggle_play);
    connect(shownPart, &WindowPreview::playing_changed, playButton, [this] { say_play(); });
    // Above the frame slider the form puts under it.
    places.column->insertWidget(0, netPreview, 1);
    add_tools(*places.tab, *places.column);

    delay.setSingleShot(true);
    delay.setInterval(kPreviewDelayMs);
    connect(&delay, &QTimer::timeout, this, &PreviewLink::update);
    for (QTextEdit *field : places.numbers)
        connect(field, &QTextEdit::textChanged, &delay, qOverload<>(&QTimer::start));
    for (QRadioButton *radio : places.radios)
        connect(radio, &QRadioButton::toggled, &delay, qOverload<>(&QTimer::start));
    QTextEdit *const image = places.image;
    connect(image, &QTextEdit::textChanged, this, [this, image] {
        shownPart->load(image->toPlainText());
        delay.start();
    });
    connect(netPreview, &NetPreview::centre_chosen, this, &PreviewLink::centre_chosen);
    update();
}

void PreviewLink::add_tools(QWidget &tab, QBoxLayout &column)
{
    // Two rows, so that the tools fit beside the settings on small screens:
    // what is shown, then the zoom.
    auto *views = new QHBoxLayout;
    auto *zooms = new QHBoxLayout;
    auto *colours = new QCheckBox(&tab);
    colours->setObjectName("checkBox_preview_colours");
    colours->setText("Mosaic colours (approximate)");
    views->addWidget(colours);
    views->addStretch(1);
    zooms->addStretch(1);
    // Their captions and tooltips are said with the others (WindowLanguages).
    const auto button = [&tab](QHBoxLayout *row, const char *name, const char *caption) {
        auto *made = new QPushButton(QString::fromUtf8(caption), &tab);
        made->setObjectName(name);
        made->setProperty("role", QStringLiteral("tool"));
        row->addWidget(made);
        return made;
    };
    QPushButton *alone = button(views, "btn_picture_alone", "Before");
    alone->setCheckable(true);
    QPushButton *out = button(zooms, "btn_zoom_out", "\u2212");
    QPushButton *in = button(zooms, "btn_zoom_in", "+");
    QPushButton *fit = button(zooms, "btn_zoom_fit", "Fit");
    QPushButton *actual = button(zooms, "btn_zoom_actual", "1:1");
    column.addLayout(views);
    column.addLayout(zooms);
    connect(colours, &QCheckBox::toggled, netPreview, &NetPreview::set_show_colours);
    connect(alone, &QPushButton::toggled, netPreview, &NetPreview::set_picture_alone);
    connect(out, &QPushButton::clicked, netPreview, &NetPreview::zoom_out);
    connect(in, &QPushButton::clicked, netPreview, &NetPreview::zoom_in);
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

void PreviewLink::say_play()
{
    playButton->setText(shownPart->playing() ? QCoreApplication::translate("MainWindow", "Pause")
                                             : QCoreApplication::translate("MainWindow", "Play"));
}

void PreviewLink::say_captions(bool german)
{
    shownPart->say_frame_number();
    say_play();
    // German numbers in the preview's caption; its words follow the translator.
    netPreview->set_german(german);
}
