// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/result_windows.h"

#include <opencv2/highgui.hpp>

#include <algorithm>

namespace {

const std::string kTitles[] = {"colorOutput", "Input"};

bool window_open(const std::string &title)
{
    // OpenCV throws when it has shown no window at all yet.
    try {
        return cv::getWindowProperty(title, cv::WND_PROP_VISIBLE) >= 1;
    } catch (const cv::Exception &) {
        return false;
    }
}

} // namespace

void display_img(const std::string &title, const cv::Mat &img)
{
    cv::namedWindow(title, cv::WINDOW_NORMAL);
    cv::imshow(title, img);
}

ResultWindows::ResultWindows(QObject *parent)
    : QObject(parent)
{
    pollTimer.setInterval(50);
    connect(&pollTimer, &QTimer::timeout, this, &ResultWindows::poll);
}

ResultWindows::~ResultWindows()
{
    close();
}

void ResultWindows::show(const cv::Mat &colourOutput, const cv::Mat &input)
{
    display_img(kTitles[0], colourOutput);
    display_img(kTitles[1], input);
    pollTimer.start();
}

bool ResultWindows::any_open() const
{
    return std::any_of(std::begin(kTitles), std::end(kTitles), window_open);
}

void ResultWindows::close()
{
    if (!pollTimer.isActive())
        return;
    pollTimer.stop();
    for (const std::string &title : kTitles) {
        if (window_open(title))
            cv::destroyWindow(title);
    }
}

void ResultWindows::poll()
{
    // waitKey(1) lets OpenCV hand over a key pressed in its windows.
    if (cv::waitKey(1) >= 0)
        close();
    else if (!any_open())
        pollTimer.stop();
}
