/*
 * Small OpenCV helpers that show pictures in windows, wait for the user to finish with them, and
 * encode a picture as PNG bytes in memory.
 */
#include "colour/utils.h"

#include "colour/output_file.h"

#include <opencv2/highgui.hpp>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>

namespace vemora {

void display_img(const std::string &title, const cv::Mat &img)
{
    // Created before imshow, which would otherwise open a window that cannot be resized.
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
        // waitKey also runs the window events, without which a closed window would go unnoticed;
        // it returns -1 when no key came.
        if (cv::waitKey(kPollMilliseconds) >= 0)
            return;
    }
}

std::vector<unsigned char> encode_png(const cv::Mat &img)
{
    std::vector<unsigned char> bytes;
    if (!cv::imencode(".png", img, bytes))
        throw OutputError("Could not encode a PNG picture.");
    return bytes;
}

} // namespace vemora
