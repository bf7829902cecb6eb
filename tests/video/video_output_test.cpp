// SPDX-License-Identifier: GPL-3.0-or-later
// What the user hears when libx264 will not open.
#include "../../video/video_output.h"

#include <gtest/gtest.h>

#include <string>

namespace vemora {
namespace {

TEST(EncoderRefusal, SaysTheSizeAndTheLongestSideWhereTheSizeIsPastIt)
{
    struct Row {
        const char *name;
        int width;
        int height;
        int error;
        std::string text;
    };
    const Row rows[] = {
        {"too wide", 16385, 32, AVERROR_EXTERNAL,
         "The mosaic video of \"v.mkv\" could not be encoded: its frames are 16385 x 32 pixels, and libx264 takes "
         "at most 16384 pixels on a side."},
        {"too tall", 32, 20000, AVERROR_EXTERNAL,
         "The mosaic video of \"v.mkv\" could not be encoded: its frames are 32 x 20000 pixels, and libx264 takes "
         "at most 16384 pixels on a side."},
        {"refused at a size it takes elsewhere", 16384, 16384, AVERROR_EXTERNAL,
         "The mosaic video of \"v.mkv\" could not be encoded: libx264 refused its frames of 16384 x 16384 pixels "
         "(Generic error in an external library)."},
        {"another error", 20000, 32, AVERROR(EINVAL),
         "The mosaic video of \"v.mkv\" could not be encoded: Invalid argument."},
    };
    for (const Row &row : rows) {
        const Problem problem = encoder_refusal("v.mkv", row.width, row.height, row.error);
        EXPECT_EQ(problem.text(), row.text) << row.name;
    }
}

// The table of containers names a muxer only where FFmpeg's guess from the
// name would be wrong; every other row's guess is the muxer mosaic videos
// have always been written with.
TEST(ContainerTable, EachContainerIsWrittenWithItsMuxerAndOtherInputsBecomeMatroska)
{
    struct Row {
        const char *input;
        const char *extension;
        const char *muxer;
    };
    const Row rows[] = {
        {"a.mp4", "mp4", "mp4"}, {"a.M4V", "m4v", "mp4"}, {"a.mov", "mov", "mov"},
        {"a.mkv", "mkv", "matroska"}, {"a.webm", "mkv", "matroska"}, {"a.avi", "mkv", "matroska"},
        {"noextension", "mkv", "matroska"},
    };
    for (const Row &row : rows) {
        const std::string extension = video_extension(row.input);
        EXPECT_EQ(extension, row.extension) << row.input;
        const AVOutputFormat *muxer = muxer_for(container_row(extension));
        ASSERT_NE(muxer, nullptr) << row.input;
        EXPECT_STREQ(muxer->name, row.muxer) << row.input;
    }
    // m4v keeps the mp4 muxer: FFmpeg's guess takes fewer sound codecs.
    EXPECT_STREQ(container_row("m4v").muxer, "mp4");
    EXPECT_STRNE(av_guess_format(nullptr, "a.m4v", nullptr)->name, "mp4");
    EXPECT_EQ(container_row("mkv").extension, container_rows().back().extension);
}

} // namespace
} // namespace vemora
