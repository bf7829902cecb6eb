// SPDX-License-Identifier: GPL-3.0-or-later
#include "../../video/centre_source.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <vector>

namespace vemora {
namespace {

// A 1280 x 720 frame: a smooth ground and a square of fixed noise whose
// middle is at, so that only the square can be told apart.
cv::Mat frame_with_square(cv::Point at, bool square = true)
{
    cv::Mat frame(720, 1280, CV_8UC3);
    for (int y = 0; y < frame.rows; ++y)
        frame.row(y).setTo(cv::Scalar(60 + y / 8, 90 + y / 10, 120));
    if (square) {
        static const cv::Mat noise = [] {
            cv::Mat pixels(160, 160, CV_8UC3);
            cv::RNG(7).fill(pixels, cv::RNG::UNIFORM, 0, 256);
            return pixels;
        }();
        noise.copyTo(frame(cv::Rect(at.x - 80, at.y - 80, 160, 160)));
    }
    return frame;
}

// Follows a subject through frames whose chooser knows where it is; counts
// the frames the chooser is asked about.
struct FollowedClip {
    std::vector<cv::Point> truth;
    std::vector<bool> visible;
    std::vector<Point> centres;
    std::vector<int> searched;

    void run()
    {
        int frame = 0;
        ConversionRequest request;
        request.choose_center = [&](const cv::Mat &copy, int) {
            searched.push_back(frame);
            CentreChoice choice;
            const double down = static_cast<double>(copy.cols) / 1280;
            choice.subject_found = visible[static_cast<std::size_t>(frame)];
            const cv::Point seen = choice.subject_found ? truth[static_cast<std::size_t>(frame)] : cv::Point(640, 360);
            choice.center = {cvRound(seen.x * down), cvRound(seen.y * down)};
            return choice;
        };
        NetParameters params;
        params.det_area_size = 72;
        CentreSource source(request, params, ImageSize{720, 1280});
        std::vector<std::string> warnings;
        for (; frame < static_cast<int>(truth.size()); ++frame) {
            const auto i = static_cast<std::size_t>(frame);
            centres.push_back(source.at(frame / 30.0, frame_with_square(truth[i], visible[i]), warnings));
        }
    }
};

TEST(CentreSource, FollowsAMovingSubjectBetweenSearches)
{
    // A quarter of the frame's width a second at 30 frames a second, right
    // and then back: the chooser is asked every fifteenth frame only, and
    // the centre keeps within five frames of the subject throughout.
    FollowedClip clip;
    for (int frame = 0; frame < 90; ++frame) {
        const int x = frame < 45 ? 300 + frame * 11 : 300 + (90 - frame) * 11;
        clip.truth.push_back({x, 360});
        clip.visible.push_back(true);
    }
    clip.run();
    EXPECT_EQ(clip.searched, (std::vector<int>{0, 15, 30, 45, 60, 75}));
    const int slack = 4; // a pixel of the searched copy, rounded
    for (std::size_t frame = 5; frame < clip.truth.size(); ++frame) {
        int least = clip.truth[frame].x, most = least;
        for (std::size_t back = frame - 5; back < frame; ++back) {
            least = std::min(least, clip.truth[back].x);
            most = std::max(most, clip.truth[back].x);
        }
        EXPECT_GE(clip.centres[frame].x, least - slack) << "frame " << frame;
        EXPECT_LE(clip.centres[frame].x, most + slack) << "frame " << frame;
        EXPECT_EQ(clip.centres[frame].y, clip.centres.front().y) << "frame " << frame;
    }
}

TEST(CentreSource, ASubjectLostFromSightIsSearchedForAtOnce)
{
    // The square vanishes at frame 21: the look on that frame finds no
    // match and asks the chooser there and then, which finds nothing, so
    // the centre holds.
    FollowedClip clip;
    for (int frame = 0; frame < 30; ++frame) {
        clip.truth.push_back({400, 300});
        clip.visible.push_back(frame < 20);
    }
    clip.run();
    EXPECT_EQ(clip.searched, (std::vector<int>{0, 15, 21}));
    for (const Point centre : clip.centres)
        EXPECT_EQ(centre, clip.centres.front());
    EXPECT_NEAR(clip.centres.front().x, 400, 2);
    EXPECT_NEAR(clip.centres.front().y, 300, 2);
}

} // namespace
} // namespace vemora
