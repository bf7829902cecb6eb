// The colour stage shares its blocks among threads; the mosaic must not
// depend on how many there are.
#include "colour/apply_net_to_img.h"
#include "net/net_generator.h"
#include "support/colour_run.h"
#include "support/picture_factory.h"
#include "support/recording_host.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>


using namespace vemora;


TEST(ColourThreads, SeededRunIsTheSameOnOneAndTwoThreads)
{
    const cv::Mat picture = vemora::testing::make_photo_like(320, 240, 3);
    Net net({240, 320});
    net.center = {150, 110};
    net.det_area_size = 20;
    net.first_layer_pixel_size = 2;
    net.pixel_size_incrementor = 1;
    vemora::testing::RecordingHost netHost;
    net.createNet(netHost);

    for (ColourMode mode : {ColourMode::MaxColor, ColourMode::Random, ColourMode::Average}) {
        const auto one = vemora::testing::colour_net(picture, net, mode, 11, 1);
        const auto two = vemora::testing::colour_net(picture, net, mode, 11, 2);
        EXPECT_EQ(cv::norm(one.raster, two.raster, cv::NORM_INF), 0.0) << text_of(mode);
        EXPECT_EQ(one.png, two.png) << text_of(mode);
        EXPECT_EQ(one.svg, two.svg) << text_of(mode);
        EXPECT_EQ(one.progress, two.progress) << text_of(mode);
        EXPECT_GT(one.svg.size(), 400u * 100u) << text_of(mode) << ": the net should have hundreds of blocks";
    }
}
