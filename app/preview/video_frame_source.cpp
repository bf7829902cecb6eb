// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview/video_frame_source.h"

#include "run/off_thread.h"
#include "util/problem_translated.h"
#include "video/video_frames.h"

#include <QFile>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace {

// A few frames back, so stepping back and forth between them costs nothing.
constexpr std::size_t kHeldFrames = 3;

} // namespace

// Shared by the source and the jobs queued for it, so it outlives a close() or a new open() until
// the last job ends. The path is set before the first job is queued; after that, frames and error
// are touched only on the reader thread and need no lock.
struct VideoFrameSource::Video {
    QString path;
    std::shared_ptr<vemora::VideoFrames> frames;
    QString error;
};

// Compares long side with long side and short with short, so the box fits a frame either way
// round: a box of 1920 by 1080 halves both 3840 by 2160 and 2160 by 3840. The frame must not be
// empty, since its sides are divisors.
ShownFrame shown_frame_of(const cv::Mat &bgr, QSize box, double minPixels)
{
    const double w = bgr.cols, h = bgr.rows;
    const double boxLong = std::max(box.width(), box.height()), boxShort = std::min(box.width(), box.height());
    double scale = std::min(boxLong / std::max(w, h), boxShort / std::min(w, h));
    // The pixel minimum may push the copy beyond the box. A 4000 by 1000 frame in a 1000 by 1000
    // box gets scale 0.25; a minimum of 1,000,000 pixels raises it to 0.5, giving 2000 by 500.
    if (minPixels > 0)
        scale = std::max(scale, std::sqrt(minPixels / (w * h)));
    // A frame is never enlarged, even if it has fewer pixels than the minimum.
    scale = std::clamp(scale, 0.0, 1.0);
    // Rounding could take the short side of a very narrow frame to 0, so each side keeps at least
    // one pixel.
    const cv::Size size(std::max(1, static_cast<int>(std::lround(w * scale))),
                        std::max(1, static_cast<int>(std::lround(h * scale))));
    cv::Mat rgb;
    cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
    // The image owns its pixels: the matrix goes out of scope.
    const QImage own = QImage(rgb.data, rgb.cols, rgb.rows, static_cast<int>(rgb.step), QImage::Format_RGB888).copy();
    ShownFrame shown;
    shown.own = own;
    shown.picture.full = vemora::ImageSize{bgr.rows, bgr.cols};
    // Without shrinking, both images share the same pixels.
    shown.picture.copy = size.width < bgr.cols || size.height < bgr.rows
                             ? own.scaled(size.width, size.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             : own;
    return shown;
}

VideoFrameSource::VideoFrameSource(double minPixels, QObject *parent)
    : QObject(parent)
    , minPixels_(minPixels)
{
    // One thread runs the jobs in the order they were queued, so a video is opened before its
    // frames are read and no two reads overlap.
    reader_.setMaxThreadCount(1);
}

VideoFrameSource::~VideoFrameSource()
{
    // Waits for the queued reads too, while the other members still exist.
    reader_.waitForDone();
}

void VideoFrameSource::open(const QString &path, QObject *receiver, Opened opened)
{
    // Opened anew each time: the file may have changed since.
    ++opens_;
    path_ = path;
    video_ = std::make_shared<Video>();
    video_->path = path;
    held_.clear();
    // Queued behind the opening on the one thread, the answer comes once it is open.
    QPointer<QObject> asked(receiver);
    run_off_thread<VideoFacts>(
        this,
        [video = video_] {
            if (!video->frames && video->error.isEmpty()) {
                auto result = vemora::VideoFrames::open(QFile::encodeName(video->path).toStdString());
                if (result)
                    video->frames = result.value();
                else
                    video->error = vemora::translated_text(result.problem());
            }
            VideoFacts facts;
            facts.error = video->error;
            if (video->frames) {
                facts.size = video->frames->upright_size();
                facts.frames = video->frames->frame_count();
                facts.rate = video->frames->frame_rate();
            }
            return facts;
        },
        [asked, opened = std::move(opened)](const VideoFacts &facts) {
            if (asked)
                opened(facts);
        },
        &reader_);
}

// Pending requests stay: their jobs hold the old Video and their waiters still get an answer. The
// raised count keeps those late frames out of the held ones.
void VideoFrameSource::close()
{
    ++opens_;
    path_.clear();
    video_.reset();
    held_.clear();
}

// A held frame, or a call with no video open, is answered before this returns; otherwise done runs
// later, once the read is finished.
void VideoFrameSource::fetch(long long index, QObject *receiver, Done done)
{
    if (!video_) {
        // This frame has no picture and no error text.
        done(ShownFrame{});
        return;
    }
    const quint64 open = opens_;
    for (const Held &held : held_) {
        if (held.open == open && held.index == index) {
            done(held.frame);
            return;
        }
    }
    // A second request for a frame still being read joins the first, so it is decoded once and
    // both are answered.
    for (Pending &pending : pending_) {
        if (pending.open == open && pending.index == index) {
            pending.waiting.push_back({receiver, std::move(done)});
            return;
        }
    }
    pending_.push_back({open, index, {{receiver, std::move(done)}}});
    run_off_thread<ShownFrame>(
        this,
        [video = video_, index, box = room_(), minPixels = minPixels_] {
            // The opening ran earlier on this same thread, so missing frames mean it failed; every
            // fetch then reports that error.
            if (!video->frames) {
                ShownFrame failed;
                failed.picture.error = video->error;
                return failed;
            }
            vemora::Result<cv::Mat> frame = video->frames->frame_at(index);
            if (!frame) {
                ShownFrame failed;
                failed.picture.error = vemora::translated_text(frame.problem());
                return failed;
            }
            return shown_frame_of(frame.value(), box, minPixels);
        },
        [this, open, index](const ShownFrame &frame) { decoded(open, index, frame); }, &reader_);
}

void VideoFrameSource::decoded(quint64 open, long long index, const ShownFrame &frame)
{
    const auto match = std::find_if(pending_.begin(), pending_.end(), [open, index](const Pending &pending) {
        return pending.open == open && pending.index == index;
    });
    if (match == pending_.end())
        return;
    // The waiters are taken out and the entry erased before any callback runs, because a callback
    // may call fetch() and change the pending list.
    const std::vector<Waiting> waiting = std::move(match->waiting);
    pending_.erase(match);
    // Failed frames are not held, so asking again reads them again.
    if (open == opens_ && frame.picture.error.isEmpty()) {
        held_.insert(held_.begin(), {open, index, frame});
        // Newest first: a fourth frame pushes out the one decoded longest ago, however recently it
        // was shown.
        if (held_.size() > kHeldFrames)
            held_.pop_back();
    }
    for (const Waiting &waiter : waiting)
        if (waiter.receiver)
            waiter.done(frame);
}
