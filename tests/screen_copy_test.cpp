// SPDX-License-Identifier: GPL-3.0-or-later
// The copy of a picture the window shows: decoded at a reduced scale where
// the format allows, turned as the whole-picture decoder turns it, with the
// full picture's size, and refused exactly as the whole-picture decoder
// refuses.
#include "input/picture_input.h"
#include "support/crafted_files.h"
#include "support/picture_factory.h"

#include <QTemporaryDir>

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cstdio>

using namespace vemora;
using namespace vemora::testing;

namespace {

class ScreenCopyTest : public ::testing::Test {
protected:
    std::string path_of(const std::string &name) const { return dir.path().toStdString() + "/" + name; }

    QTemporaryDir dir;
};

// How far apart two pictures of the same size are, on average per channel.
double mean_difference(const cv::Mat &a, const cv::Mat &b)
{
    cv::Mat difference;
    cv::absdiff(a, b, difference);
    const cv::Scalar mean = cv::mean(difference);
    return (mean[0] + mean[1] + mean[2]) / 3;
}

} // namespace

TEST_F(ScreenCopyTest, KeepsTheOrientationAndReportsTheFullSize)
{
    // Wide with a bright corner, so a wrong turn or mirror shows.
    cv::Mat photo = make_photo_like(1600, 1000);
    photo(cv::Rect(0, 0, 400, 250)).setTo(cv::Scalar(255, 255, 255));
    struct Case {
        const char *name;
        Bytes bytes;
        cv::Size box;
    };
    const Case cases[] = {
        {"plain.jpg", encode(photo, ".jpg"), {200, 200}},
        {"orientation 3.jpg", jpeg_with_orientation(photo, 3), {200, 200}},
        {"orientation 6.jpg", jpeg_with_orientation(photo, 6), {200, 200}},
        {"orientation 8.jpg", jpeg_with_orientation(photo, 8), {450, 300}},
        {"orientation 5.jpg", jpeg_with_orientation(photo, 5), {800, 800}},
        {"whole, no reduction.jpg", jpeg_with_orientation(photo, 6), {4000, 4000}},
        {"png.png", encode(photo, ".png"), {200, 200}},
    };
    for (const Case &c : cases) {
        const std::string path = path_of(c.name);
        write_bytes(path, c.bytes);
        const DecodedPicture whole = decode_picture(path);
        ASSERT_TRUE(whole) << c.name;
        const Result<ScreenCopy> copy = decode_screen_copy(path, c.box);
        ASSERT_TRUE(copy) << c.name;
        EXPECT_EQ(copy.value().full, whole.value().size()) << c.name;
        const cv::Mat &image = copy.value().image;
        // Covers the box's fit of the picture, and no larger than the picture.
        const double fit = std::min(std::max(c.box.width, c.box.height) / 1600.0, std::min(c.box.width, c.box.height) / 1000.0);
        EXPECT_GE(std::max(image.cols, image.rows), std::min(1600, static_cast<int>(fit * 1600))) << c.name;
        EXPECT_LE(std::max(image.cols, image.rows), 1600) << c.name;
        // Same aspect as the whole picture, within a pixel of the copy.
        EXPECT_NEAR(static_cast<double>(image.cols) / image.rows, static_cast<double>(whole.value().cols) / whole.value().rows,
                    2.0 / std::min(image.cols, image.rows)) << c.name;
        cv::Mat expected;
        cv::resize(whole.value(), expected, image.size(), 0, 0, cv::INTER_AREA);
        EXPECT_LT(mean_difference(image, expected), 6.0) << c.name;
    }
}

TEST_F(ScreenCopyTest, KeepsEnoughPixelsWhenAsked)
{
    const std::string path = path_of("photo.jpg");
    write_bytes(path, encode(make_photo_like(2400, 1600), ".jpg"));
    const Result<ScreenCopy> copy = decode_screen_copy(path, {100, 100}, 500'000);
    ASSERT_TRUE(copy);
    EXPECT_GE(copy.value().image.total(), 500'000u * 95 / 100);
    EXPECT_EQ(copy.value().full, cv::Size(2400, 1600));
}

TEST_F(ScreenCopyTest, RefusesWhatTheWholePictureDecoderRefuses)
{
    const cv::Mat photo = make_photo_like(64, 48);
    struct Case {
        const char *name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"empty.jpg", {}},
        {"text.jpg", Bytes{'p', 'l', 'a', 'i', 'n'}},
        {"cut.jpg", first_half(encode(photo, ".jpg"))},
        {"too many pixels.jpg", jpeg_claiming(60000, 60000)},
        {"too many pixels.png", png_header_only(60000, 60000)},
        {"claims more than it holds.png", png_header_only(20000, 20000)},
    };
    for (const Case &c : cases) {
        const std::string path = path_of(c.name);
        write_bytes(path, c.bytes);
        const DecodedPicture whole = decode_picture(path);
        ASSERT_FALSE(whole) << c.name;
        const Result<ScreenCopy> copy = decode_screen_copy(path, {800, 600});
        ASSERT_FALSE(copy) << c.name;
        EXPECT_EQ(copy.problem().text(), whole.problem().text()) << c.name;
    }
    for (const std::string &path : {path_of("missing.jpg"), dir.path().toStdString()}) {
        const Result<ScreenCopy> copy = decode_screen_copy(path, {800, 600});
        ASSERT_FALSE(copy) << path;
        EXPECT_EQ(copy.problem().text(), decode_picture(path).problem().text()) << path;
    }
}

TEST_F(ScreenCopyTest, TheCopyKeptForASecondLookIsNeverOlderThanTheFile)
{
    // The window shows a copy, then Auto reads the same reduction: the
    // copy kept from the first decode serves only while the file is as it was.
    const std::string path = path_of("changing.jpg");
    const cv::Mat first = make_photo_like(800, 600, 1), second = make_photo_like(800, 600, 2);
    const auto reduced = [&path] {
        const std::optional<ScreenCopy> copy = decode_reduced_jpeg(path, 1000);
        return copy ? copy->image : cv::Mat();
    };
    write_bytes(path, encode(first, ".jpg"));
    ASSERT_TRUE(decode_screen_copy(path, {100, 75}));
    const cv::Mat ofFirst = reduced();
    ASSERT_FALSE(ofFirst.empty());

    // Written anew in place, then replaced by another file under its name.
    write_bytes(path, encode(second, ".jpg"));
    const cv::Mat ofSecond = reduced();
    ASSERT_EQ(ofSecond.size(), ofFirst.size());
    EXPECT_GT(mean_difference(ofSecond, ofFirst), 10.0);
    ASSERT_TRUE(decode_screen_copy(path, {100, 75}));
    write_bytes(path + ".new", encode(first, ".jpg"));
    std::rename((path + ".new").c_str(), path.c_str());
    EXPECT_EQ(mean_difference(reduced(), ofFirst), 0.0);
}
