// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QTimer>

#include <opencv2/core/mat.hpp>

#include <string>

// Shows a picture in a resizable result window of that title (an open
// window of the same title is reused). Returns at once.
void display_img(const std::string &title, const cv::Mat &img);

// Where the two result windows go, frames included: side by side or one
// above the other in the wider strip of screen beside the main window when
// that strip is wide enough, else inside the main window's preview, so that
// they never cover its settings, Convert or the language labels.
struct ResultPlaces {
    QRect colour;
    QRect input;
};
ResultPlaces result_places(const QRect &mainFrame, const QRect &preview, const QRect &available);

// The result windows of a run, "colorOutput" and "Input", open without
// holding the main window: a timer polls them, and a key pressed in one of
// them, or closing one, closes both.
class ResultWindows : public QObject {
public:
    explicit ResultWindows(QObject *parent = nullptr);
    ~ResultWindows() override;

    // Shows both pictures, each fitted into its place (frame included).
    void show(const cv::Mat &colourOutput, const cv::Mat &input, const ResultPlaces &places);
    void close();
    // Whether either window is still on the screen.
    bool any_open() const;

private:
    void poll();

    QTimer pollTimer;
};
