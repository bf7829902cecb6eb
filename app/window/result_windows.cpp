// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/result_windows.h"

#include "picker/window_placement.h"

#include <QApplication>
#include <QWidget>

#include <opencv2/highgui.hpp>

#include <algorithm>

namespace {

const std::string kTitles[] = {"colorOutput", "Input"};

// Narrower strips beside the main window show too little of a picture.
constexpr int kMinimumStrip = 360;

// The two halves of an area, split across its longer side.
std::pair<QRect, QRect> halves(const QRect &area)
{
    if (area.height() > area.width()) {
        const int top = area.height() / 2;
        return {QRect(area.left(), area.top(), area.width(), top),
                QRect(area.left(), area.top() + top, area.width(), area.height() - top)};
    }
    const int left = area.width() / 2;
    return {QRect(area.left(), area.top(), left, area.height()),
            QRect(area.left() + left, area.top(), area.width() - left, area.height())};
}

// OpenCV's windows on this platform are Qt's top-level widgets, titled as named.
QWidget *result_widget(const std::string &title)
{
    for (QWidget *candidate : QApplication::topLevelWidgets()) {
        if (candidate->windowTitle() == QString::fromStdString(title))
            return candidate;
    }
    return nullptr;
}

void place(const std::string &title, const QRect &frameRect)
{
    QWidget *window = result_widget(title);
    if (!window)
        return;
    const QMargins frame = assumed_window_frame();
    window->resize(frameRect.size().shrunkBy(frame).expandedTo(QSize(1, 1)));
    window->move(frameRect.topLeft());
}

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

ResultPlaces result_places(const QRect &mainFrame, const QRect &preview, const QRect &available)
{
    const QRect right(mainFrame.right() + 1, available.top(), available.right() - mainFrame.right(), available.height());
    const QRect left(available.left(), available.top(), mainFrame.left() - available.left(), available.height());
    const QRect &wider = right.width() >= left.width() ? right : left;
    const QRect area = wider.width() >= kMinimumStrip ? wider : preview.intersected(available);
    const auto [first, second] = halves(area);
    return {first, second};
}

void ResultWindows::show(const cv::Mat &colourOutput, const cv::Mat &input, const ResultPlaces &places)
{
    display_img(kTitles[0], colourOutput);
    display_img(kTitles[1], input);
    place(kTitles[0], places.colour);
    place(kTitles[1], places.input);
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
    // waitKey(1) lets OpenCV hand over a key pressed in its windows; the
    // two belong together, so closing one closes the other.
    const bool keyPressed = cv::waitKey(1) >= 0;
    if (keyPressed || !std::all_of(std::begin(kTitles), std::end(kTitles), window_open))
        close();
}
