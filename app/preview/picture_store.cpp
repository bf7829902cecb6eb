// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview/picture_store.h"

#include "util/problem_translated.h"

#include "preview/checkerboard.h"
#include "input/colour_profile.h"
#include "input/picture_facts.h"
#include "input/picture_input.h"
#include "run/off_thread.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include <opencv2/imgproc.hpp>

#include <pthread.h>
#include <sched.h>

#include <algorithm>

namespace {

// A few pictures back, so going back and forth between them costs nothing.
constexpr std::size_t kHeldPictures = 3;

QImage rgb_image_of(const cv::Mat &bgr)
{
    // BGRA, premultiplied, is the order of QImage's ARGB32 in memory here.
    if (bgr.channels() == 4)
        return QImage(bgr.data, bgr.cols, bgr.rows, static_cast<int>(bgr.step), QImage::Format_ARGB32_Premultiplied)
            .copy();
    cv::Mat rgb;
    cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
    // copy(): the image must own its pixels; the matrix goes out of scope.
    return QImage(rgb.data, rgb.cols, rgb.rows, static_cast<int>(rgb.step), QImage::Format_RGB888).copy();
}

// The screen is taken as sRGB (Qt 5 says nothing of its profile): a picture
// in another profile is shown converted to it, as the colour output's
// viewers show it.
void show_as_srgb(cv::Mat &pixels, const std::string &file)
{
    const std::vector<unsigned char> icc = vemora::read_picture_facts(file).icc;
    if (!icc.empty())
        vemora::picture_to_srgb(pixels, icc);
}

cv::Mat premultiplied(const cv::Mat &bgra)
{
    cv::Mat out;
    cv::cvtColor(bgra, out, cv::COLOR_RGBA2mRGBA);
    return out;
}

// Puts the calling thread into the idle scheduling class while it lives:
// it then only gets a core no other work wants.
class IdleThread {
public:
    IdleThread()
    {
        saved_ = pthread_getschedparam(pthread_self(), &policy_, &param_) == 0;
        const sched_param idle{};
        if (saved_)
            pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
    }
    ~IdleThread()
    {
        if (saved_)
            pthread_setschedparam(pthread_self(), policy_, &param_);
    }
    IdleThread(const IdleThread &) = delete;
    IdleThread &operator=(const IdleThread &) = delete;

private:
    bool saved_ = false;
    int policy_ = SCHED_OTHER;
    sched_param param_{};
};

} // namespace

ScreenPicture load_screen_picture(const QString &path, QSize box, double minPixels)
{
    const std::string file = QFile::encodeName(path).toStdString();
    vemora::Result<vemora::ScreenCopy> decoded
        = vemora::decode_screen_copy_with_alpha(file, cv::Size(box.width(), box.height()), minPixels);
    if (!decoded)
        return {{}, {}, vemora::translated_text(decoded.problem())};
    vemora::ScreenCopy &copy = decoded.value();
    show_as_srgb(copy.image, file);
    return {rgb_image_of(copy.image), vemora::ImageSize{copy.full.height, copy.full.width}, {}};
}

QImage load_full_pixels(const QString &path)
{
    // Only close zooms need these pixels: Auto, the picker and the window come first.
    const IdleThread idle;
    const std::string file = QFile::encodeName(path).toStdString();
    vemora::DecodedPicture decoded = vemora::decode_picture_with_alpha(file);
    if (!decoded)
        return {};
    show_as_srgb(decoded.value(), file);
    if (decoded.value().channels() == 4)
        return over_checkerboard(rgb_image_of(premultiplied(decoded.value())));
    // The image shares the decoded pixels, which live as long as it does:
    // no second copy of a picture that may take hundreds of megabytes.
    auto *pixels = new cv::Mat(std::move(decoded.value()));
    return QImage(pixels->data, pixels->cols, pixels->rows, static_cast<int>(pixels->step), QImage::Format_BGR888,
                  [](void *held) { delete static_cast<cv::Mat *>(held); }, pixels);
}

PictureStore::PictureStore(double minPixels, QObject *parent)
    : QObject(parent)
    , minPixels_(minPixels)
    , decoder_(load_screen_picture)
{
}

PictureStore::Stamp PictureStore::stamp_of(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return {path, {}, {}, -1};
    return {info.absoluteFilePath(), info.lastModified(), info.metadataChangeTime(), info.size()};
}

QSize PictureStore::screen_box()
{
    QSize box(1, 1);
    for (const QScreen *screen : QGuiApplication::screens())
        box = box.expandedTo(screen->availableSize() * screen->devicePixelRatio());
    return box;
}

void PictureStore::fetch(const QString &path, QObject *receiver, Done done)
{
    const Stamp stamp = stamp_of(path);
    const bool readable = stamp.size >= 0;
    if (readable) {
        for (const Held &held : held_) {
            if (held.stamp == stamp) {
                done(held.picture);
                return;
            }
        }
        for (Pending &pending : pending_) {
            if (pending.stamp == stamp) {
                pending.waiting.push_back({receiver, std::move(done)});
                return;
            }
        }
    }
    pending_.push_back({stamp, {{receiver, std::move(done)}}});
    run_off_thread<ScreenPicture>(
        this, [decoder = decoder_, path, box = room_(), minPixels = minPixels_] { return decoder(path, box, minPixels); },
        [this, stamp](const ScreenPicture &picture) { decoded(stamp, picture); });
}

void PictureStore::decoded(const Stamp &stamp, const ScreenPicture &picture)
{
    const auto match = std::find_if(pending_.begin(), pending_.end(),
                                     [&stamp](const Pending &pending) { return pending.stamp == stamp; });
    if (match == pending_.end())
        return;
    const std::vector<Waiting> waiting = std::move(match->waiting);
    pending_.erase(match);
    // A file that changed while it was decoded is decoded again next time.
    if (picture.error.isEmpty() && stamp.size >= 0 && stamp_of(stamp.path) == stamp) {
        held_.insert(held_.begin(), {stamp, picture});
        if (held_.size() > kHeldPictures)
            held_.pop_back();
    }
    for (const Waiting &waiter : waiting)
        if (waiter.receiver)
            waiter.done(picture);
}
