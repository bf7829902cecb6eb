// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "net/geometry.h"

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

// A chosen picture as the window shows it: a copy the size the screen needs,
// and the full picture's size; error says why the picture cannot be read.
struct ScreenPicture {
    QImage copy; // 8-bit RGB, or premultiplied ARGB where the picture has alpha
    vemora::ImageSize full;
    QString error;
};

// Decodes a picture for the screen: the copy covers the picture fitted into
// box (device pixels) and holds at least minPixels where the picture does.
// Safe on any thread.
ScreenPicture load_screen_picture(const QString &path, QSize box, double minPixels);

// The picture at path decoded whole, as a conversion decodes it, for showing
// its own pixels close up; a null image when it cannot be read. Safe on any
// thread; the thread decodes in the idle scheduling class meanwhile, so that
// the window's other work is not slowed by it.
QImage load_full_pixels(const QString &path);

// The screen copies the preview, the picker and the Auto button share: each
// file is decoded once while it stays the same (path, modification and change
// times, size), off the window's thread, however many ask for it meanwhile.
class PictureStore : public QObject {
public:
    using Decoder = std::function<ScreenPicture(const QString &path, QSize box, double minPixels)>;
    using Done = std::function<void(const ScreenPicture &)>;

    // minPixels: the fewest pixels a copy keeps, for those that search it.
    explicit PictureStore(double minPixels, QObject *parent = nullptr);

    // Hands the copy of the picture at path to done on this thread: at once
    // when it is held and the file unchanged, else once decoded. Nothing is
    // called when receiver is gone by then.
    void fetch(const QString &path, QObject *receiver, Done done);

    // What tells one state of a file from another; size -1 for no file.
    struct Stamp {
        QString path;
        QDateTime modified;
        QDateTime changed; // also moved: a file renamed over another keeps its own modification time
        qint64 size = -1;
        bool operator==(const Stamp &other) const
        {
            return path == other.path && modified == other.modified && changed == other.changed && size == other.size;
        }
        bool operator!=(const Stamp &other) const { return !(*this == other); }
    };
    static Stamp stamp_of(const QString &path);

    // Tests count or replace the decoding here.
    void set_decoder(Decoder decoder) { decoder_ = std::move(decoder); }
    // The most room, in device pixels, the picture may get on the screen;
    // by default the largest screen's available area.
    void set_room(std::function<QSize()> room) { room_ = std::move(room); }
    // The largest screen's available area, in device pixels.
    static QSize screen_box();

private:
    struct Waiting {
        QPointer<QObject> receiver;
        Done done;
    };
    struct Pending {
        Stamp stamp;
        std::vector<Waiting> waiting;
    };
    struct Held {
        Stamp stamp;
        ScreenPicture picture;
    };

    void decoded(const Stamp &stamp, const ScreenPicture &picture);

    double minPixels_;
    Decoder decoder_;
    std::function<QSize()> room_ = screen_box;
    std::vector<Pending> pending_;
    std::vector<Held> held_; // the latest first
};
