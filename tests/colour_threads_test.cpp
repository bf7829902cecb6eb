// The colour stage shares its blocks among threads; the mosaic must not
// depend on how many there are.
#include "colour/apply_net_to_img.h"
#include "net/net_generator.h"
#include "support/picture_factory.h"
#include "support/recording_host.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include <fstream>
#include <sstream>

using namespace vemora;

namespace {

struct Mosaic {
    cv::Mat raster;
    std::vector<unsigned char> png;
    std::string svg;
    std::vector<int> progress;
};

Mosaic colour_with_threads(const cv::Mat &picture, const Net &net, const std::string &mode, unsigned threads)
{
    QTemporaryDir dir;
    vemoraImageGenerator generator(picture, net);
    generator.output_dir = dir.path().toStdString();
    generator.input_filename_wo_ext = "t";
    generator.type_color_application = mode;
    generator.fixed_copy_path.clear();
    generator.random_seed = 11;
    generator.colour_threads = threads;
    vemora::testing::RecordingHost host;
    Mosaic mosaic;
    mosaic.raster = generator.apply_color_to_net(host);
    mosaic.png = generator.encoded_color_output();
    mosaic.progress = host.color;
    std::ifstream svg(generator.output_dir + "/t_output.svg");
    std::stringstream text;
    text << svg.rdbuf();
    mosaic.svg = text.str();
    return mosaic;
}

} // namespace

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

    for (const std::string &mode : {kModeMaxColor, kModeRandom, kModeAverage}) {
        const Mosaic one = colour_with_threads(picture, net, mode, 1);
        const Mosaic two = colour_with_threads(picture, net, mode, 2);
        EXPECT_EQ(cv::norm(one.raster, two.raster, cv::NORM_INF), 0.0) << mode;
        EXPECT_EQ(one.png, two.png) << mode;
        EXPECT_EQ(one.svg, two.svg) << mode;
        EXPECT_EQ(one.progress, two.progress) << mode;
        EXPECT_GT(one.svg.size(), 400u * 100u) << mode << ": the net should have hundreds of blocks";
    }
}
