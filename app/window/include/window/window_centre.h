// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "conversion/conversion.h"
#include "net/geometry.h"
#include "preview/picture_store.h"

#include <QByteArrayList>
#include <QObject>
#include <QSize>
#include <QString>

#include <opencv2/core/mat.hpp>

#include <functional>
#include <optional>

// The centre of the detail area as Auto finds it and as the picker opens on
// it: both work on the picture the preview shows, which it is given a way to
// fetch, and say what they chose through signals; the window writes it into
// its fields.
class WindowCentre : public QObject {
    Q_OBJECT

public:
    // Hands the picture the preview shows, or the video's frame it shows, to
    // done as a screen copy; done runs in receiver's thread.
    using FetchShown = std::function<void(QObject *receiver, std::function<void(const ScreenPicture &)> done)>;

    WindowCentre(FetchShown fetch, QObject *parent);

    // Finds the subject on a video's frames as Auto finds it on the frame shown.
    static vemora::CentreChooser follower(bool sizeFromSubject);

public slots:
    // Searches the picture shown for the centre the batch program's
    // --center auto chooses, for a detail area of that size (or of the
    // subject's size), off the window's thread. A JPEG is searched on the
    // reduced decode that option reads; jpegPath names its file, or nothing.
    void find(const QString &jpegPath, int detail, bool sizeFromSubject);
    // Reads the picture shown for a picker to open on.
    void fetch_for_picker();

signals:
    // Auto found a centre; detail is the detail size it found with it, none
    // when the size stays as typed. why: the reason's words, for the status line.
    void centre_found(vemora::Point centre, const std::optional<int> &detail, const QByteArrayList &why);
    // What the user is told about a search that found a centre: a subject
    // finder that could not be read, or a note on the picture.
    void search_note(const QString &message);
    // The picture shown could not be read for Auto.
    void search_failed(const QString &reason);
    // The picture shown, for a picker: its screen copy's pixels in OpenCV's
    // order (BGR), and the full picture's size its presses map to.
    void picker_picture(const cv::Mat &bgr, const QSize &full);
    // The picture shown could not be read for a picker.
    void picker_failed(const QString &reason);

private:
    FetchShown fetchShown;
};
