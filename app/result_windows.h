#pragma once

#include <opencv2/core/mat.hpp>

#include <string>
#include <vector>

// Shows a picture in a resizable result window of that title (an open
// window of the same title is reused). Returns at once.
void display_img(const std::string &title, const cv::Mat &img);

// Waits until a key is pressed in a result window or every one of these
// windows has been closed. Polls, so closing the windows with the mouse
// ends the wait too, and the thread sleeps between polls.
void wait_for_result_windows(const std::vector<std::string> &titles);
