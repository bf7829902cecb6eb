// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "net/geometry.h"
#include "preview/picture_store.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSize>
#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

class NetPreview;
class QLabel;
class QSlider;
class QWidget;
struct ShownFrame;
struct VideoFacts;
class VideoFrameSource;

// What the preview shows: the picture the image field names, or a video's
// frame the slider chooses, each loaded off the window's thread; the
// screen copies it keeps are shared with the picker and Auto. Only the
// last path it was told to load counts.
class WindowPreview : public QObject {
    Q_OBJECT

public:
    // The frame controls (videoOnly) show only while a video is shown;
    // room is the most pixels the preview gets.
    WindowPreview(NetPreview &preview, QSlider &slider, QLabel &frameNumber, std::vector<QWidget *> videoOnly,
                  std::function<QSize()> room, QObject *parent = nullptr);

    PictureStore &picture_store() const { return *pictures; }
    // Whether the path loaded last names a video that opened.
    bool shows_video() const { return videoShown; }
    // The frame shown; -1 while none is.
    long long shown_frame() const { return frameShown; }
    // The frames the video shown holds, as far as it says.
    long long frame_count() const { return videoFrameCount; }
    // The picture (or video) shown, and its full size.
    const QString &loaded_picture() const { return loadedPicture; }
    vemora::ImageSize loaded_size() const { return loadedSize; }

    // Hands the picture at path, or the video's frame shown when path is the
    // video open, to done as a screen copy.
    void fetch_shown(const QString &path, QObject *receiver, std::function<void(const ScreenPicture &)> done);

public slots:
    // Loads path in place of what is shown; an empty path clears the preview.
    void load(const QString &path);
    // Loads path again when its file changed since the last load read it
    // (deleted, replaced, cut short), so that the preview shows what Convert
    // reads: a video's frames come from the file it opened when chosen.
    void reload_if_changed(const QString &path);
    // Starts reading the shown picture's own pixels, once per picture shown.
    void load_full_pixels_once();
    // The frame shown, by number, beside the slider, in the language installed.
    void say_frame_number();
    // Plays the video shown in the preview from the frame shown, at its own
    // rate; frames the decoding cannot keep up with are passed over.
    void play();
    void pause();
    void toggle_play();

public:
    bool playing() const { return playTimer.isActive(); }
    // The frames a second of the video shown; 0 for none.
    double frame_rate() const { return videoShown ? videoRate : 0; }
    // Where frame index of a video at rate frames a second lies: h:mm:ss.ff.
    static QString time_code(long long index, double rate);

signals:
    void playing_changed(bool playing);
    // A picture (or a video's first frame) was read, before the preview
    // shows it: the form fits itself to it and sets the net first.
    void picture_loaded();
    // Then the preview shows it.
    void picture_shown();
    // Reading failed; the preview says why.
    void picture_failed();

private:
    void show_picture(const ScreenPicture &picture, const QString &path);
    void show_video(const VideoFacts &facts, const QString &path);
    // Shows the frame the slider chose, one decode at a time: a slider
    // dragged on asks for the frame it rests on next.
    void request_frame();
    void show_frame(const ShownFrame &frame, long long index);
    void show_frame_controls(bool video);
    void play_on();

    NetPreview &preview;
    QSlider &slider;
    QLabel &frameNumber;
    const std::vector<QWidget *> videoOnly;
    PictureStore *pictures = nullptr;
    VideoFrameSource *videoFrames = nullptr;
    quint64 loads = 0;
    PictureStore::Stamp loadStamp; // the file the last load read, as it was then
    QString shownPath;             // the picture the preview shows
    quint64 fullPixelsLoad = 0;    // the load whose own pixels are read or being read
    QString loadedPicture;
    vemora::ImageSize loadedSize;
    bool videoShown = false;
    long long videoFrameCount = 0;
    long long frameShown = -1;
    bool frameDecoding = false; // the preview waits for a frame
    double videoRate = 0;       // frames a second
    QTimer playTimer;
    QElapsedTimer playClock;
    long long playFrom = 0;     // the frame playing started at
};
