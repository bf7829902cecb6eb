/*
 * Shows pictures in titled HighGUI windows, then holds the caller while at least one listed title
 * is still visible; an empty list ends the wait at once.
 */
#include "app/result_windows.h"

#include <opencv2/highgui.hpp>

#include <algorithm>

void display_img(const std::string &title, const cv::Mat &img)
{
    cv::namedWindow(title, cv::WINDOW_NORMAL);
    cv::imshow(title, img);
}

void wait_for_result_windows(const std::vector<std::string> &titles)
{
    constexpr int kPollMilliseconds = 50;
    auto visible = [](const std::string &title) {
        return cv::getWindowProperty(title, cv::WND_PROP_VISIBLE) >= 1;
    };
    while (std::any_of(titles.begin(), titles.end(), visible)) {
        // waitKey also handles the window events, so painting and closing depend on it; it gives
        // -1 when no key came.
        if (cv::waitKey(kPollMilliseconds) >= 0)
            return;
    }
}
