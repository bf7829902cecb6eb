// SPDX-License-Identifier: GPL-3.0-or-later
// A JPEG read at an eighth by two threads must give libjpeg's eighth (to
// the grey level for luma), decline every kind it does not read, and
// refuse data that does not decode cleanly, so that libjpeg decides.
#include "../input/jpeg_eighth.h"
#include "support/crafted_files.h"
#include "support/picture_factory.h"

#include <QTemporaryDir>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

using namespace vemora;
using namespace vemora::testing;

namespace {

class JpegEighthTest : public ::testing::Test {
protected:
    std::string path_of(const std::string &name) const { return dir_.filePath(QString::fromStdString(name)).toStdString(); }

private:
    QTemporaryDir dir_;
};

// Fine grain over the photo, so that the data is large and every block
// has many coefficients.
cv::Mat grainy(int width, int height)
{
    cv::Mat photo = make_photo_like(width, height), grain(photo.size(), CV_16SC3), wide;
    cv::RNG(5).fill(grain, cv::RNG::NORMAL, 0, 14);
    photo.convertTo(wide, CV_16SC3);
    wide += grain;
    wide.convertTo(photo, CV_8UC3);
    return photo;
}

TEST_F(JpegEighthTest, GivesLibjpegsEighth)
{
    // The large ones hold megabytes of data, read by two threads from both
    // ends of it; the small ones by one.
    const struct {
        JpegKind kind;
        int width, height;
        // At most, against libjpeg's eighth: the same grey levels where
        // each block's mean is all there is; where chroma is subsampled,
        // libjpeg draws it from a few more coefficients than the mean.
        double meanDifference;
        // Without grain most blocks end after a few short codes, which the
        // reader skips two at a time.
        bool smooth = false;
    } cases[] = {
        {{"420 large", 3, 2, 2, false, 0, 95}, 2403, 1801, 3.0},
        {{"444 large", 3, 1, 1, false, 0, 95}, 2000, 1500, 0.5},
        {{"422 large", 3, 2, 1, false, 0, 95}, 2000, 1503, 3.0},
        {{"440", 3, 1, 2}, 301, 203, 3.0},
        {{"444 one block", 3, 1, 1}, 7, 5, 0.5},
        {{"grey large", 1, 1, 1, false, 0, 98}, 3001, 2001, 0.0},
        {{"grey odd", 1, 1, 1}, 9, 17, 0.0},
        {{"grey smooth", 1, 1, 1, false, 0, 75}, 3001, 2001, 0.0, true},
        {{"420 smooth", 3, 2, 2, false, 0, 85}, 2403, 1801, 3.0, true},
    };
    for (const auto &c : cases) {
        const std::string path = path_of(std::string(c.kind.name) + ".jpg");
        write_jpeg_kind(path, c.kind, c.smooth ? make_photo_like(c.width, c.height) : grainy(c.width, c.height));
        const std::optional<cv::Mat> ours = decode_jpeg_eighth(path);
        ASSERT_TRUE(ours) << c.kind.name;
        const cv::Mat libjpegs = cv::imread(path, cv::IMREAD_REDUCED_COLOR_8);
        ASSERT_EQ(ours->size(), libjpegs.size()) << c.kind.name;
        cv::Mat difference;
        cv::absdiff(*ours, libjpegs, difference);
        EXPECT_LE(cv::mean(difference.reshape(1))[0], c.meanDifference) << c.kind.name;
        // One reader alone, as beside a decode, reads the same means.
        const std::optional<cv::Mat> alone = decode_jpeg_eighth(path, 1);
        ASSERT_TRUE(alone) << c.kind.name;
        EXPECT_EQ(cv::norm(*alone, *ours, cv::NORM_INF), 0) << c.kind.name;
    }
}

TEST_F(JpegEighthTest, DeclinesKindsItDoesNotReadAndDataThatDoesNotDecode)
{
    const cv::Mat photo = grainy(1600, 1200);
    write_jpeg_kind(path_of("progressive.jpg"), {"progressive", 3, 2, 2, true}, photo);
    write_jpeg_kind(path_of("restarts.jpg"), {"restarts", 3, 2, 2, false, 1}, photo);
    write_bytes(path_of("turned.jpg"), jpeg_with_orientation(photo, 6));
    // Cut in the second half of its data: the reader from the middle runs
    // out before the last block.
    write_jpeg_kind(path_of("whole.jpg"), {"whole", 3, 2, 2, false, 0, 95}, photo);
    const auto size = std::filesystem::file_size(path_of("whole.jpg"));
    std::filesystem::copy_file(path_of("whole.jpg"), path_of("cut.jpg"));
    std::filesystem::resize_file(path_of("cut.jpg"), size * 3 / 4);
    ASSERT_EQ(::mkfifo(path_of("fifo.jpg").c_str(), 0600), 0);
    for (const char *name : {"progressive.jpg", "restarts.jpg", "turned.jpg", "cut.jpg", "fifo.jpg", "missing.jpg"})
        EXPECT_FALSE(decode_jpeg_eighth(path_of(name))) << name;
    EXPECT_TRUE(decode_jpeg_eighth(path_of("whole.jpg")));
}

} // namespace
