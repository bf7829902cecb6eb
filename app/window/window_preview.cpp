// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/window_preview.h"

#include "util/shown_numbers.h"

#include "preview/net_preview.h"
#include "preview/video_frame_source.h"
#include "run/off_thread.h"
#include "subject/suggestion_scale.h"
#include "video/media_kind.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace {

// Pictures up to this many pixels are read in full for close zooms as soon
// as their copy shows; larger ones (up to gigabytes decoded) only once the
// view zooms that close.
constexpr double kEagerFullPixels = 150e6;

} // namespace

WindowPreview::WindowPreview(NetPreview &netPreview, QSlider &frameSlider, QLabel &frameLabel,
                             std::vector<QWidget *> videoControls, std::function<QSize()> room, QObject *parent)
    : QObject(parent)
    , preview(netPreview)
    , slider(frameSlider)
    , frameNumber(frameLabel)
    , videoOnly(std::move(videoControls))
    // Copies keep enough pixels for Auto's search, which works at that size.
    , pictures(new PictureStore(vemora::kSuggestionPixels, this))
    , videoFrames(new VideoFrameSource(vemora::kSuggestionPixels, this))
{
    pictures->set_room(room);
    videoFrames->set_room(room);
    connect(&slider, &QSlider::valueChanged, this, [this] {
        say_frame_number();
        request_frame();
    });
    connect(&preview, &NetPreview::full_pixels_wanted, this, &WindowPreview::load_full_pixels_once);
    connect(&playTimer, &QTimer::timeout, this, &WindowPreview::play_on);
}

QString WindowPreview::time_code(long long index, double rate)
{
    if (!(rate > 0))
        return {};
    const long long whole = static_cast<long long>(std::floor(static_cast<double>(index) / rate + 1e-9));
    const long long frame = std::max(0LL, static_cast<long long>(std::floor(static_cast<double>(index) - static_cast<double>(whole) * rate + 1e-9)));
    const auto two = [](long long value) { return QString::number(value).rightJustified(2, QLatin1Char('0')); };
    return QStringLiteral("%1:%2:%3.%4").arg(whole / 3600).arg(two(whole / 60 % 60), two(whole % 60), two(frame));
}

void WindowPreview::play()
{
    if (!videoShown || playing() || !(videoRate > 0))
        return;
    if (slider.value() >= slider.maximum())
        slider.setValue(0);
    playFrom = slider.value();
    playClock.start();
    playTimer.start(std::max(10, static_cast<int>(1000 / videoRate)));
    emit playing_changed(true);
}

void WindowPreview::pause()
{
    if (!playing())
        return;
    playTimer.stop();
    emit playing_changed(false);
}

void WindowPreview::toggle_play()
{
    if (playing())
        pause();
    else
        play();
}

void WindowPreview::play_on()
{
    // The frame the clock has reached: the slider asks for it, and the
    // decoding takes the latest asked once it is free.
    const long long reached = playFrom + static_cast<long long>(static_cast<double>(playClock.elapsed()) * videoRate / 1000);
    if (reached >= slider.maximum()) {
        slider.setValue(slider.maximum());
        pause();
        return;
    }
    slider.setValue(static_cast<int>(reached));
}

void WindowPreview::load(const QString &path)
{
    pause();
    const quint64 load = ++loads;
    loadStamp = path.isEmpty() ? PictureStore::Stamp{} : PictureStore::stamp_of(path);
    videoShown = false;
    frameShown = -1;
    show_frame_controls(false);
    if (path.isEmpty()) {
        videoFrames->close();
        preview.clear_picture();
        return;
    }
    // Until this path is read or refused, the preview names it, not an earlier one's problem.
    preview.show_loading(QFileInfo(path).fileName());
    // Cheap: it looks at the start of the file and decodes nothing.
    if (QFileInfo(path).isFile()
        && vemora::media_kind_of(QFile::encodeName(path).toStdString()) == vemora::MediaKind::Video) {
        videoFrames->open(path, this, [this, path, load](const VideoFacts &facts) {
            if (load == loads)
                show_video(facts, path);
        });
        return;
    }
    videoFrames->close();
    pictures->fetch(path, this, [this, path, load](const ScreenPicture &picture) {
        // Only the picture the field names now counts.
        if (load == loads)
            show_picture(picture, path);
    });
}

void WindowPreview::reload_if_changed(const QString &path)
{
    if (loadStamp.path.isEmpty() || PictureStore::stamp_of(path) == loadStamp)
        return;
    load(path);
}

void WindowPreview::show_picture(const ScreenPicture &picture, const QString &path)
{
    loadedPicture.clear();
    if (!picture.error.isEmpty()) {
        preview.clear_picture(picture.error);
        emit picture_failed();
        return;
    }
    loadedPicture = path;
    loadedSize = picture.full;
    // Parameters first: the picture then builds the net once, not twice.
    emit picture_loaded();
    preview.set_picture(picture.copy, picture.full);
    emit picture_shown();
    shownPath = path;
    if (static_cast<double>(picture.full.width) * picture.full.height <= kEagerFullPixels)
        load_full_pixels_once();
}

void WindowPreview::load_full_pixels_once()
{
    // A video's frame comes with its own pixels.
    if (videoShown)
        return;
    const quint64 load = loads;
    if (fullPixelsLoad == load)
        return;
    fullPixelsLoad = load;
    // The picture's own pixels, for close zooms, follow in the background.
    run_off_thread<QImage>(this, [path = shownPath] { return load_full_pixels(path); }, [this, load](const QImage &full) {
        if (load == loads)
            preview.set_full_pixels(full);
    });
}

void WindowPreview::show_video(const VideoFacts &facts, const QString &path)
{
    if (!facts.error.isEmpty()) {
        show_picture(ScreenPicture{{}, {}, facts.error}, path);
        return;
    }
    videoShown = true;
    videoFrameCount = facts.frames;
    videoRate = facts.rate;
    {
        const QSignalBlocker quiet(slider);
        slider.setRange(0, static_cast<int>(std::min<long long>(facts.frames, INT_MAX) - 1));
        slider.setValue(0);
        // A step of the page keys: about a second of the video.
        slider.setPageStep(std::max(1, static_cast<int>(std::lround(facts.rate))));
    }
    show_frame_controls(true);
    say_frame_number();
    frameShown = -1;
    frameDecoding = false;
    request_frame();
}

void WindowPreview::request_frame()
{
    const long long index = slider.value();
    if (!videoShown || frameDecoding || index == frameShown)
        return;
    frameDecoding = true;
    const quint64 load = loads;
    videoFrames->fetch(index, this, [this, index, load](const ShownFrame &frame) {
        if (load != loads)
            return;
        frameDecoding = false;
        show_frame(frame, index);
        // The slider may have moved on meanwhile.
        request_frame();
    });
}

void WindowPreview::show_frame(const ShownFrame &frame, long long index)
{
    frameShown = index;
    const QString path = videoFrames->path();
    // The first frame shown is taken as a picture is: the fields fit it.
    if (loadedPicture != path)
        show_picture(frame.picture, path);
    else if (!frame.picture.error.isEmpty())
        preview.clear_picture(frame.picture.error);
    else
        preview.set_picture(frame.picture.copy, frame.picture.full, true);
    preview.set_full_pixels(frame.own);
}

void WindowPreview::show_frame_controls(bool video)
{
    for (QWidget *control : videoOnly)
        control->setVisible(video);
}

void WindowPreview::say_frame_number()
{
    if (!videoShown) {
        frameNumber.clear();
        return;
    }
    const vemora::ShownNumbers numbers = vemora::ShownNumbers::of_translation();
    frameNumber.setText(QCoreApplication::translate("MainWindow", "Frame %1 of %2")
                            .arg(numbers.count(slider.value() + 1), numbers.count(videoFrameCount)));
}

void WindowPreview::fetch_shown(const QString &path, QObject *receiver, std::function<void(const ScreenPicture &)> done)
{
    // A video just chosen is read as soon as it is open.
    if (!path.isEmpty() && videoFrames->path() == path) {
        const long long index = videoShown ? slider.value() : 0;
        videoFrames->fetch(index, receiver, [done = std::move(done)](const ShownFrame &frame) { done(frame.picture); });
        return;
    }
    pictures->fetch(path, receiver, std::move(done));
}
