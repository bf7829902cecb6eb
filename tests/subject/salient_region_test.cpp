// SPDX-License-Identifier: GPL-3.0-or-later
// Drawn pictures whose subject is plain to see: the salient region must find it.
#include "subject/centre_suggestion.h"

#include "case_name.h"
#include "../../subject/cielab.h"
#include "../../subject/salient_region.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <vector>

namespace vemora {
namespace {

constexpr int kWidth = 1200, kHeight = 800;

// A smooth colour gradient over the whole picture: no subject of its own.
cv::Mat gradient()
{
    cv::Mat picture(kHeight, kWidth, CV_8UC3);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
            picture.at<cv::Vec3b>(y, x) = cv::Vec3b(cv::saturate_cast<uchar>(x * 0.15 + 60),
                                                    cv::saturate_cast<uchar>(y * 0.12 + 80),
                                                    cv::saturate_cast<uchar>(x * 0.05 + y * 0.05 + 90));
    }
    return picture;
}

struct Patch {
    cv::Rect area;
    int bright;   // blue and red of the light squares; the dark ones take 255 - bright, green the opposite
    int square;   // side of a check
};

void draw(cv::Mat &picture, const Patch &patch)
{
    for (int y = patch.area.y; y < patch.area.br().y; ++y) {
        for (int x = patch.area.x; x < patch.area.br().x; ++x) {
            const bool light = ((x - patch.area.x) / patch.square + (y - patch.area.y) / patch.square) % 2 == 0;
            const int p = light ? patch.bright : 255 - patch.bright;
            picture.at<cv::Vec3b>(y, x) = cv::Vec3b(uchar(p), uchar(255 - p), uchar(p));
        }
    }
}

struct SalientCase {
    const char *name;
    std::vector<Patch> patches;
    std::vector<cv::Point> specks;   // 5 x 5 white dots
    int frame;                       // a black frame this wide; 0 for none
    CentreReason reason;
    cv::Rect expected;               // where the centre must lie (ignored for the middle)
};

const Patch kPatch{{770, 150, 120, 120}, 250, 10};

const SalientCase kCases[] = {
    {"CheckeredPatchOnGradient", {kPatch}, {}, 0, CentreReason::Salient, kPatch.area},
    {"PatchInTheBottomRightCorner", {{{1080, 680, 120, 120}, 250, 10}}, {}, 0, CentreReason::Salient,
     {1080, 680, 120, 120}},
    {"PatchInTheTopLeftCorner", {{{0, 0, 120, 120}, 250, 10}}, {}, 0, CentreReason::Salient, {0, 0, 120, 120}},
    {"GradientAlone", {}, {}, 0, CentreReason::Middle, {}},
    {"LargerOfTwoPatches", {{{150, 500, 70, 70}, 250, 10}, {{800, 300, 180, 180}, 250, 10}}, {}, 0,
     CentreReason::Salient, {800, 300, 180, 180}},
    {"StrongerOfTwoPatches", {{{150, 300, 140, 140}, 150, 10}, {{850, 450, 140, 140}, 250, 10}}, {}, 0,
     CentreReason::Salient, {850, 450, 140, 140}},
    {"PatchAmongSpecks", {kPatch}, {{100, 100}, {300, 650}, {600, 400}, {1100, 80}, {50, 700}}, 0,
     CentreReason::Salient, kPatch.area},
    {"SpecksAlone", {}, {{100, 100}, {300, 650}, {600, 400}, {1100, 80}, {50, 700}}, 0, CentreReason::Middle, {}},
    {"PatchInsideAFrame", {kPatch}, {}, 24, CentreReason::Salient, kPatch.area},
    {"FrameAlone", {}, {}, 24, CentreReason::Middle, {}},
};

class DrawnSubject : public ::testing::TestWithParam<SalientCase> {};

TEST_P(DrawnSubject, IsFoundOrTheMiddleServes)
{
    const SalientCase &c = GetParam();
    cv::Mat picture = gradient();
    if (c.frame > 0) {
        const cv::Rect inner(c.frame, c.frame, kWidth - 2 * c.frame, kHeight - 2 * c.frame);
        cv::Mat framed(picture.size(), picture.type(), cv::Scalar::all(0));
        picture(inner).copyTo(framed(inner));
        picture = framed;
    }
    for (const Patch &patch : c.patches)
        draw(picture, patch);
    for (const cv::Point &speck : c.specks)
        cv::rectangle(picture, cv::Rect(speck, cv::Size(5, 5)), cv::Scalar::all(255), cv::FILLED);

    // The detail area is small enough for every expected centre to stay put.
    const CentreSuggestion s = suggest_centre(picture, 100);

    EXPECT_EQ(s.reason, c.reason) << s.center;
    if (c.reason == CentreReason::Middle) {
        EXPECT_EQ(s.center, (Point{kWidth / 2, kHeight / 2}));
        return;
    }
    const cv::Rect allowed = c.expected & cv::Rect(50, 50, kWidth - 99, kHeight - 99);
    EXPECT_TRUE(allowed.contains({s.center.x, s.center.y})) << s.center << " not in " << allowed;
    ASSERT_TRUE(s.subject);
    EXPECT_GT((*s.subject & c.expected).area(), c.expected.area() / 2) << *s.subject;
}

INSTANTIATE_TEST_SUITE_P(Pictures, DrawnSubject, ::testing::ValuesIn(kCases), case_name<SalientCase>);

// A strip 200 times longer than wide is searched on a copy one pixel
// across; lying or standing, it shows the same red mark on a gradient.
TEST(ThinStrip, FindsTheMarkLyingOrStanding)
{
    cv::Mat lying(100, 20000, CV_8UC3);
    for (int x = 0; x < lying.cols; ++x)
        lying.col(x).setTo(cv::Scalar(x * 255 / lying.cols, 80, 120));
    lying(cv::Rect(15000, 40, 100, 20)).setTo(cv::Scalar(0, 0, 255));
    const cv::Mat standing = lying.t();

    const std::optional<SalientRegion> acrossLying = find_salient_region(lying);
    const std::optional<SalientRegion> acrossStanding = find_salient_region(standing);
    ASSERT_TRUE(acrossLying && acrossStanding);
    EXPECT_NEAR(acrossLying->centre.x, 15050, 100);
    EXPECT_NEAR(acrossStanding->centre.y, 15050, 100);
}

} // namespace
} // namespace vemora

// The salient region's own CIELAB against OpenCV's, on a grid of colours
// through the whole cube: the regions are weighed in these units.
TEST(CieLab, AgreesWithOpenCvThroughTheColourCube)
{
    cv::Mat bgr(9 * 9, 9, CV_32FC3);
    for (int i = 0; i < bgr.rows * bgr.cols; ++i)
        bgr.at<cv::Vec3f>(i / 9, i % 9) = cv::Vec3f(static_cast<float>(i % 9) / 8.0f,
                                                    static_cast<float>(i / 9 % 9) / 8.0f,
                                                    static_cast<float>(i / 81) / 8.0f);
    cv::Mat expected;
    cv::cvtColor(bgr, expected, cv::COLOR_BGR2Lab);
    cv::Mat difference = cv::abs(vemora::cielab_of(bgr) - expected);
    double worst = 0;
    cv::minMaxLoc(difference.reshape(1), nullptr, &worst);
    EXPECT_LT(worst, 0.02); // 0.008 where last measured
}
