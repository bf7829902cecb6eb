#include "support/colour_run.h"

#include "colour/apply_net_to_img.h"
#include "support/crafted_files.h"
#include "support/recording_host.h"

#include <QTemporaryDir>

namespace vemora::testing {

ColouredMosaic colour_net(const cv::Mat &picture, const Net &net, const std::string &mode, std::uint64_t seed,
                          unsigned threads)
{
    QTemporaryDir dir;
    vemoraImageGenerator generator(picture, net);
    generator.output_dir = dir.path().toStdString();
    generator.input_filename_wo_ext = "t";
    generator.type_color_application = mode;
    generator.fixed_copy_path.clear();
    generator.random_seed = seed;
    if (threads != 0)
        generator.colour_threads = threads;
    RecordingHost host;
    ColouredMosaic mosaic;
    mosaic.raster = generator.apply_color_to_net(host);
    mosaic.png = generator.encoded_color_output();
    mosaic.progress = host.color;
    const Bytes svg = read_bytes(generator.output_dir + "/t_output.svg");
    mosaic.svg.assign(svg.begin(), svg.end());
    return mosaic;
}

} // namespace vemora::testing
