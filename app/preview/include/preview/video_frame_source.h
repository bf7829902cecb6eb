// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "preview/picture_store.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <opencv2/core/mat.hpp>

#include <functional>
#include <memory>
#include <vector>

// What the window knows of a video once it is open; error says why it
// cannot be shown (the problem a conversion of it would give).
struct VideoFacts {
    vemora::ImageSize size; // a frame as it is shown (upright)
    long long frames = 0;
    double rate = 0; // frames per second
    QString error;
};

// One frame of a video as the window shows it: a screen copy like a
// picture's, and the frame's own pixels, which decoding it gave anyway.
struct ShownFrame {
    ScreenPicture picture;
    QImage own; // 8-bit, the full frame; null when it could not be read
};

// The frames of the video the window shows, decoded for the screen off the
// window's thread. The video is opened once and read by one thread of its
// own, in the order asked, since a video is read by one caller at a time;
// the latest few frames are held.
class VideoFrameSource : public QObject {
public:
    using Opened = std::function<void(const VideoFacts &)>;
    using Done = std::function<void(const ShownFrame &)>;

    // minPixels: the fewest pixels a copy keeps, for those that search it.
    explicit VideoFrameSource(double minPixels, QObject *parent = nullptr);
    // Waits for the frame being decoded.
    ~VideoFrameSource() override;

    // Opens the video at path in place of the one held and tells opened, on
    // this thread, what it holds; nothing is called when receiver is gone.
    void open(const QString &path, QObject *receiver, Opened opened);
    // Lets the video go: the window shows a picture now.
    void close();
    // The video opened last; empty after close().
    const QString &path() const { return path_; }

    // Hands frame index of the video opened last to done on this thread: at
    // once when it is held, else once decoded. Nothing is called when
    // receiver is gone by then.
    void fetch(long long index, QObject *receiver, Done done);

    // The most room, in device pixels, a frame may get on the screen.
    void set_room(std::function<QSize()> room) { room_ = std::move(room); }

private:
    struct Video; // read on the source's thread only
    struct Waiting {
        QPointer<QObject> receiver;
        Done done;
    };
    struct Pending {
        quint64 open = 0;
        long long index = 0;
        std::vector<Waiting> waiting;
    };
    struct Held {
        quint64 open = 0;
        long long index = 0;
        ShownFrame frame;
    };

    void decoded(quint64 open, long long index, const ShownFrame &frame);

    double minPixels_;
    std::function<QSize()> room_ = PictureStore::screen_box;
    QThreadPool reader_; // one thread: the video's only caller
    std::shared_ptr<Video> video_;
    QString path_;
    quint64 opens_ = 0;
    std::vector<Pending> pending_;
    std::vector<Held> held_; // the latest first
};

// A decoded frame (8-bit BGR, as shown) as the window shows it: the copy
// fitted into box (device pixels), keeping at least minPixels where the
// frame has them, never enlarged.
ShownFrame shown_frame_of(const cv::Mat &bgr, QSize box, double minPixels);
