// SPDX-License-Identifier: GPL-3.0-or-later
// The coarse-to-fine scan against OpenCV's own scan of every window: the
// faces it groups must be the ones the whole scan groups.
#include "subject/centre_suggestion.h"
#include "subject/face_finder.h"

#include "case_name.h"
#include "../../subject/cascade_scan.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace vemora {
namespace {

// The face search's own settings: windows a fifth larger each step, a face
// needing more than 6 of them.
constexpr double kScaleStep = 1.2;
constexpr int kMinNeighbours = 6;

struct Framing {
    const char *name;
    int factor;        // enlarged this many times
    cv::Point dropped; // columns and rows cut off the top left first, so the scan's grid falls elsewhere
    int tiles;         // the photo repeated this many times across and down: a crowd
};

// Nine photos give more glimpses than are looked at one by one (kMostSeeds).

const Framing kFramings[] = {
    {"AsItIs", 1, {0, 0}, 1},          {"OneColumnOff", 1, {1, 0}, 1}, {"OneRowOff", 1, {0, 1}, 1},
    {"BothOff", 1, {1, 1}, 1},         {"Doubled", 2, {0, 0}, 1},      {"DoubledOneOff", 2, {1, 1}, 1},
    {"CrowdOfFour", 1, {0, 0}, 2},   {"CrowdOfNine", 1, {0, 0}, 3},
};

std::vector<cv::Rect> faces_grouped(std::vector<cv::Rect> windows)
{
    cv::groupRectangles(windows, kMinNeighbours, 0.2);
    std::sort(windows.begin(), windows.end(), [](const cv::Rect &a, const cv::Rect &b) {
        return std::make_pair(a.y, a.x) < std::make_pair(b.y, b.x);
    });
    return windows;
}

class CoarseToFineScan : public ::testing::TestWithParam<Framing> {};

TEST_P(CoarseToFineScan, GroupsTheFacesTheWholeScanGroups)
{
    const std::string photo_path = VEMORA_FACE_PHOTO;
    const cv::Mat photo = photo_path.empty() ? cv::Mat() : cv::imread(photo_path, cv::IMREAD_GRAYSCALE);
    if (photo.empty())
        GTEST_SKIP() << "messi5.jpg from opencv-doc is not installed";
    cv::CascadeClassifier cascade;
    if (!cascade.load(face_cascade_path(SubjectOptions{})))
        GTEST_SKIP() << "the face cascade from opencv-data is not installed";

    const Framing &framing = GetParam();
    cv::Mat grey;
    cv::resize(photo, grey, cv::Size(), framing.factor, framing.factor, cv::INTER_CUBIC);
    grey = cv::repeat(grey(cv::Rect(framing.dropped, grey.size() - cv::Size(framing.dropped))), framing.tiles,
                      framing.tiles);
    const int smallest = std::min(grey.cols, grey.rows) / (12 * framing.tiles);

    std::vector<cv::Rect> every_window;
    cascade.detectMultiScale(grey, every_window, kScaleStep, 0, 0, cv::Size(smallest, smallest));
    const std::vector<cv::Rect> scanned = accepted_windows(cascade, grey, cv::Size(smallest, smallest), kScaleStep);

    const std::vector<cv::Rect> expected = faces_grouped(every_window);
    const std::vector<cv::Rect> found = faces_grouped(scanned);
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        // Borderline windows may come out either way in the two scans.
        EXPECT_LE(std::abs(found[i].x - expected[i].x), 3) << i;
        EXPECT_LE(std::abs(found[i].y - expected[i].y), 3) << i;
        EXPECT_LE(std::abs(found[i].width - expected[i].width), 3) << i;
    }
    // No window counted twice: about as many as the whole scan's, the
    // borderline ones aside.
    EXPECT_LE(scanned.size(), every_window.size() * 21 / 20 + 2);
}

INSTANTIATE_TEST_SUITE_P(Framings, CoarseToFineScan, ::testing::ValuesIn(kFramings), case_name<Framing>);

// Pictures no window fits, or only the cascade's own: no windows, no throw.
TEST(CoarseToFineScan, TakesPicturesTooSmallForItsWindows)
{
    cv::CascadeClassifier cascade;
    if (!cascade.load(face_cascade_path(SubjectOptions{})))
        GTEST_SKIP() << "the face cascade from opencv-data is not installed";
    const cv::Size window = cascade.getOriginalWindowSize();
    for (const cv::Size size : {cv::Size(1, 1), window - cv::Size(1, 1), cv::Size(window.width, 4000), window}) {
        const cv::Mat grey(size, CV_8UC1, cv::Scalar(90));
        EXPECT_TRUE(accepted_windows(cascade, grey, window, kScaleStep).empty()) << size;
    }
}

} // namespace
} // namespace vemora
