// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QTimer>

#include <opencv2/core/mat.hpp>

#include <string>

// Shows a picture in a resizable result window of that title (an open
// window of the same title is reused). Returns at once.
void display_img(const std::string &title, const cv::Mat &img);

// The result windows of a run, "colorOutput" and "Input", open beside the
// main window without holding it: a timer polls them, and a key pressed in
// one of them closes both. Closing them with the mouse ends the polling.
class ResultWindows : public QObject {
public:
    explicit ResultWindows(QObject *parent = nullptr);
    ~ResultWindows() override;

    void show(const cv::Mat &colourOutput, const cv::Mat &input);
    void close();
    // Whether either window is still on the screen.
    bool any_open() const;

private:
    void poll();

    QTimer pollTimer;
};
