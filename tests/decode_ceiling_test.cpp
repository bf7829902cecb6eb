// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures just above the pixel ceiling, in every format OpenCV reads, are
// refused from their headers alone, before any pixel is decoded.
#include "input/picture_input.h"
#include "support/crafted_files.h"

#include <QTemporaryDir>

#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace vemora;
using namespace vemora::testing;

namespace {

// 933,156,000 pixels: above the ceiling, below OpenCV's default limit of 2^30.
constexpr unsigned kWidth = 36000, kHeight = 25921;

std::string too_many(const std::string &path)
{
    return "The picture \"" + path + "\" has more than 933,120,000 pixels, the most this program converts.";
}

class PixelCeiling : public ::testing::Test {
protected:
    std::string write(const CraftedFile &file)
    {
        const std::string path = dir.filePath(QString::fromStdString(file.name)).toStdString();
        write_bytes(path, file.bytes);
        return path;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(PixelCeiling, OpenCvRefusesTheHeaderInEveryFormatOnceItsLimitIsSet)
{
    // The programs set the limit for themselves; CTest sets it for this test.
    const char *limit = std::getenv("OPENCV_IO_MAX_IMAGE_PIXELS");
    ASSERT_STREQ(limit, "933120000") << "run under CTest, which sets OpenCV's limit as the programs do";
    for (const CraftedFile &file : headers_claiming(kWidth, kHeight)) {
        const std::string path = write(file);
        try {
            const cv::Mat decoded = cv::imread(path, cv::IMREAD_COLOR);
            ADD_FAILURE() << file.name << " was not refused; decoded " << decoded.cols << " x " << decoded.rows;
        } catch (const cv::Exception &e) {
            EXPECT_NE(e.err.find("CV_IO_MAX_IMAGE_PIXELS"), std::string::npos) << file.name << ": " << e.err;
        }
    }
}

TEST_F(PixelCeiling, DecodePictureRefusesEveryFormatWithTheMessage)
{
    for (const CraftedFile &file : headers_claiming(kWidth, kHeight)) {
        const std::string path = write(file);
        EXPECT_EQ(vemora::problem_text(decode_picture(path)), too_many(path)) << file.name;
        EXPECT_EQ(vemora::problem_text(decode_picture_bytes(file.bytes, path)), too_many(path)) << file.name << " in memory";
    }
}

TEST_F(PixelCeiling, AJpegOfAFewHundredBytesClaimingTooManyPixelsIsRefused)
{
    // A whole, valid JPEG but for its frame size: decoders fill in the
    // missing pixels, gigabytes of them, and only warn.
    const Bytes jpeg = jpeg_claiming(kWidth, kHeight);
    ASSERT_LT(jpeg.size(), 1000u);
    const std::string path = write({"claims.jpg", jpeg});
    EXPECT_EQ(vemora::problem_text(decode_picture(path)), too_many(path));
}
