// SPDX-License-Identifier: GPL-3.0-or-later
// The output PNG encoder writes its own stream, deflated in bands on
// several threads; any PNG decoder must read back the very pixels.
#include "output/png_encoding.h"
#include "support/picture_factory.h"
#include "support/refused_side_threads.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

using namespace vemora;

namespace {

// Flat blocks in rows of bands, as a mosaic has: most rows repeat the row above.
cv::Mat mosaic_like(int rows, int cols, int type)
{
    cv::Mat picture(rows, cols, type);
    cv::RNG rng(7);
    // Blocks of 13 by 9 pixels are clipped at the right and bottom edges: in 211 columns the last
    // one starts at 208 and is 3 wide. The seed is fixed, so equal arguments give equal pictures.
    for (int y = 0; y < rows; y += 9)
        for (int x = 0; x < cols; x += 13)
            picture(cv::Rect(x, y, std::min(13, cols - x), std::min(9, rows - y)))
                .setTo(cv::Scalar(rng.uniform(0, 256), rng.uniform(0, 256), rng.uniform(0, 256)));
    return picture;
}

cv::Mat noise(int rows, int cols, int type)
{
    cv::Mat picture(rows, cols, type);
    // The upper bound is exclusive. randu draws from OpenCV's running generator, so two calls give
    // different pictures and a test must keep the one it compares with.
    cv::randu(picture, 0, 256);
    return picture;
}

cv::Mat grey_photo(int rows, int cols)
{
    cv::Mat grey;
    cv::extractChannel(vemora::testing::make_photo_like(cols, rows, 5), grey, 1);
    return grey;
}

struct PictureCase {
    std::string name;
    std::function<cv::Mat()> make;
};

// The last entry is a view whose rows do not follow each other in memory, so an encoder that
// ignored the row step would fail on it.
const PictureCase kPictures[] = {
    {"one pixel, colour", [] { return noise(1, 1, CV_8UC3); }},
    {"one pixel, grey", [] { return noise(1, 1, CV_8UC1); }},
    {"one row", [] { return noise(1, 301, CV_8UC3); }},
    {"one column", [] { return noise(300, 1, CV_8UC3); }},
    {"colour mosaic, rows not a multiple of a band", [] { return mosaic_like(517, 211, CV_8UC3); }},
    {"grey mosaic", [] { return mosaic_like(300, 257, CV_8UC1); }},
    {"colour noise over several bands", [] { return noise(700, 123, CV_8UC3); }},
    {"grey photo-like", [] { return grey_photo(400, 190); }},
    {"photo-like", [] { return vemora::testing::make_photo_like(333, 260, 9); }},
    {"blank", [] { return cv::Mat(cv::Mat::zeros(260, 99, CV_8UC3)); }},
    {"a view into a larger picture", [] { return cv::Mat(noise(300, 300, CV_8UC3)(cv::Rect(7, 3, 150, 290))); }},
};

} // namespace

TEST(PngEncoding, DecodesToTheSamePixelsAndBytesOnAnyNumberOfThreads)
{
    for (const PictureCase &c : kPictures) {
        const cv::Mat picture = c.make();
        const std::vector<unsigned char> one = encode_png(picture, 1);
        // IMREAD_UNCHANGED keeps a grey picture at one channel; the default would turn it into
        // colour and the type check would fail.
        const cv::Mat back = cv::imdecode(one, cv::IMREAD_UNCHANGED);
        ASSERT_FALSE(back.empty()) << c.name;
        EXPECT_EQ(back.type(), picture.type()) << c.name;
        EXPECT_EQ(back.size(), picture.size()) << c.name;
        EXPECT_EQ(cv::norm(back, picture, cv::NORM_INF), 0.0) << c.name;
        // Only the one-thread stream is decoded; equal bytes carry its result over to the other
        // thread counts.
        for (unsigned threads : {2u, 3u})
            EXPECT_EQ(encode_png(picture, threads), one) << c.name << " on " << threads << " threads";
    }
}

TEST(PngEncoding, EncodesOnTheCallingThreadWhenNoOtherIsGiven)
{
    const cv::Mat picture = noise(600, 80, CV_8UC3);
    const std::vector<unsigned char> expected = encode_png(picture, 1);
    refuse_side_threads_for_testing(true);
    const std::vector<unsigned char> refused = encode_png(picture, 2);
    // Allowed again before the check, so that later tests get their threads.
    refuse_side_threads_for_testing(false);
    EXPECT_EQ(refused, expected);
}

TEST(PngEncoding, OtherPictureTypesGoThroughOpenCv)
{
    cv::Mat deep(40, 30, CV_16UC3);
    cv::randu(deep, 0, 65536);
    const cv::Mat back = cv::imdecode(encode_png(deep, 2), cv::IMREAD_UNCHANGED);
    EXPECT_EQ(back.type(), CV_16UC3);
    EXPECT_EQ(cv::norm(back, deep, cv::NORM_INF), 0.0);
}

TEST(PngEncoding, AMosaicCompressesFarBelowItsRawSize)
{
    const cv::Mat picture = mosaic_like(900, 900, CV_8UC3);
    // total() counts pixels, 810,000 here, so the limit is 243,000 bytes, a tenth of the 2,430,000
    // raw ones.
    EXPECT_LT(encode_png(picture, 2).size(), picture.total() * 3 / 10);
}

TEST(PngEncoding, APicturePaintedFromTheTopDownEncodesAsTheFinishedOne)
{
    for (const PictureCase &c : kPictures) {
        const cv::Mat picture = c.make();
        // The canvas starts as noise: a band deflated before its rows are
        // final would keep some of it.
        cv::Mat canvas = noise(picture.rows, picture.cols, picture.type());
        GrowingPng png(canvas);
        std::atomic<int> final{0};
        // Two painters take turns over strips of rows and both pass on
        // what is final, as the colour stage's threads do.
        auto paint = [&](int parity) {
            // Strips have 37 rows and the last may be shorter: 260 rows end in a strip of one row,
            // 259 to 260.
            for (int strip = 0, y = 0; y < picture.rows; ++strip, y += 37) {
                const int end = std::min(picture.rows, y + 37);
                if (strip % 2 == parity) {
                    picture.rowRange(y, end).copyTo(canvas.rowRange(y, end));
                    // Stored after the copy, so a thread that reads this count also sees the rows
                    // it covers.
                    final = end;
                }
                // Holds each painter until the strip is done by whichever owns it, so strips
                // finish from the top down and final never falls.
                while (final.load() < end)
                    std::this_thread::yield();
                // The other painter may have moved on meanwhile, so counts can arrive twice or in
                // falling order.
                png.rows_final(final.load());
            }
        };
        std::thread other(paint, 1);
        paint(0);
        // Both painters must have handed over their rows before finish.
        other.join();
        EXPECT_EQ(png.finish(2), encode_png(picture, 1)) << c.name;
    }
}
