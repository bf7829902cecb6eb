// SPDX-License-Identifier: GPL-3.0-or-later
// The live net preview beside the help text: the picture, or a video's frame
// the slider under it chooses, loads off the window's thread, and the net
// follows the form a moment after each change.
#include "window/main_window.h"
#include "window/window_form.h"
#include "preview/net_preview.h"
#include "preview/picture_store.h"
#include "preview/video_frame_source.h"
#include "subject/suggestion_scale.h"
#include "video/media_kind.h"
#include "ui_dashboard.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include "run/off_thread.h"

#include <algorithm>
#include <climits>
#include <cmath>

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
    const auto room = [this] {
        const QWidget &top = *QWidget::window();
        if (!top.isVisible()) // not laid out yet
            return PictureStore::screen_box();
        const QSize beside = (top.size() - ui->tabs_side->size()).expandedTo(QSize(0, 0));
        return (PictureStore::screen_box() - beside * top.devicePixelRatioF()).expandedTo(QSize(64, 64));
    };
    pictures->set_room(room);
    videoFrames = new VideoFrameSource(vemora::kSuggestionPixels, this);
    videoFrames->set_room(room);
    // Above the frame slider the form puts under it.
    ui->column_preview->insertWidget(0, preview, 1);
    connect(ui->slider_frame, &QSlider::valueChanged, this, [this] {
        say_frame_number();
        request_preview_frame();
    });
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
    loadStamp = path.isEmpty() ? PictureStore::Stamp{} : PictureStore::stamp_of(path);
    videoShown = false;
    frameShown = -1;
    show_frame_controls(false);
    if (path.isEmpty()) {
        videoFrames->close();
        preview->clear_picture();
        return;
    }
    // Until this path is read or refused, the preview names it, not an earlier one's problem.
    preview->show_loading(QFileInfo(path).fileName());
    // Cheap: it looks at the start of the file and decodes nothing.
    if (QFileInfo(path).isFile()
        && vemora::media_kind_of(QFile::encodeName(path).toStdString()) == vemora::MediaKind::Video) {
        videoFrames->open(path, this, [this, path, load](const VideoFacts &facts) {
            if (load == previewLoads)
                show_video(facts, path);
        });
        return;
    }
    videoFrames->close();
    pictures->fetch(path, this, [this, path, load](const ScreenPicture &picture) {
        // Only the picture the field names now counts.
        if (load == previewLoads)
            show_preview_picture(picture, path);
    });
}

void MyMainWindow::reload_changed_file()
{
    if (loadStamp.path.isEmpty() || PictureStore::stamp_of(imgPath) == loadStamp)
        return;
    load_preview(imgPath);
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
    // A video's frame comes with its own pixels.
    if (videoShown)
        return;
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
    if (const char *refusal = form->input_refusal())
        preview->show_refusal("MainWindow", refusal);
    else
        preview->set_parameters(form->net_parameters(layer_to_put), form->mode());
}

void MyMainWindow::show_video(const VideoFacts &facts, const QString &path)
{
    if (!facts.error.isEmpty()) {
        show_preview_picture(ScreenPicture{{}, {}, facts.error}, path);
        return;
    }
    videoShown = true;
    videoFrameCount = facts.frames;
    {
        const QSignalBlocker quiet(ui->slider_frame);
        ui->slider_frame->setRange(0, static_cast<int>(std::min<long long>(facts.frames, INT_MAX) - 1));
        ui->slider_frame->setValue(0);
        // A step of the page keys: about a second of the video.
        ui->slider_frame->setPageStep(std::max(1, static_cast<int>(std::lround(facts.rate))));
    }
    show_frame_controls(true);
    say_frame_number();
    frameShown = -1;
    frameDecoding = false;
    request_preview_frame();
}

void MyMainWindow::request_preview_frame()
{
    const long long index = ui->slider_frame->value();
    if (!videoShown || frameDecoding || index == frameShown)
        return;
    frameDecoding = true;
    const quint64 load = previewLoads;
    videoFrames->fetch(index, this, [this, index, load](const ShownFrame &frame) {
        if (load != previewLoads)
            return;
        frameDecoding = false;
        show_preview_frame(frame, index);
        // The slider may have moved on meanwhile.
        request_preview_frame();
    });
}

void MyMainWindow::show_preview_frame(const ShownFrame &frame, long long index)
{
    frameShown = index;
    const QString path = videoFrames->path();
    // The first frame shown is taken as a picture is: the fields fit it.
    if (loadedPicture != path)
        show_preview_picture(frame.picture, path);
    else if (!frame.picture.error.isEmpty())
        preview->clear_picture(frame.picture.error);
    else
        preview->set_picture(frame.picture.copy, frame.picture.full, true);
    preview->set_full_pixels(frame.own);
}

void MyMainWindow::show_frame_controls(bool video)
{
    ui->bar_frame->setVisible(video);
    ui->checkBox_follow_subject->setVisible(video);
}

void MyMainWindow::say_frame_number()
{
    if (!videoShown) {
        ui->label_frame->clear();
        return;
    }
    ui->label_frame->setText(
        QCoreApplication::translate("MainWindow", "Frame %1 of %2").arg(ui->slider_frame->value() + 1).arg(videoFrameCount));
}

void MyMainWindow::fetch_shown(QObject *receiver, std::function<void(const ScreenPicture &)> done)
{
    // A video just chosen is read as soon as it is open.
    if (!imgPath.isEmpty() && videoFrames->path() == imgPath) {
        const long long index = videoShown ? ui->slider_frame->value() : 0;
        videoFrames->fetch(index, receiver, [done = std::move(done)](const ShownFrame &frame) { done(frame.picture); });
        return;
    }
    pictures->fetch(imgPath, receiver, std::move(done));
}
