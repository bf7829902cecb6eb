// SPDX-License-Identifier: GPL-3.0-or-later
// What the user hears when libx264 will not open.
#include "../video_output.h"

#include <gtest/gtest.h>

#include <string>

namespace vemora {
namespace {

// Runs encoder_refusal through its three answers and compares the finished text. The size is
// blamed only for AVERROR_EXTERNAL with a side over 16384: 16385 x 32 and 32 x 20000 are past it,
// 16384 x 16384 sits on the limit and gets the general refusal, and 20000 x 32 with EINVAL names
// the error alone, because the error is looked at before the size.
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
        // EXPECT_EQ lets the loop go on after a mismatch, so the row's name has to say which case
        // failed.
        EXPECT_EQ(problem.text(), row.text) << row.name;
    }
}

} // namespace
} // namespace vemora
