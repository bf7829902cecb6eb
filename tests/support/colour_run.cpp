// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/colour_run.h"

#include "colour/apply_net_to_img.h"
#include "output/mosaic_svg.h"
#include "output/png_encoding.h"
#include "net/net_generator.h"
#include "support/recording_host.h"

namespace vemora::testing {

// Runs the colour stage once and gathers its raster, PNG bytes, SVG text and progress in memory.
// Colouring comes first, because the PNG encodes its raster and the SVG takes the block colours
// from the same generator.
ColouredMosaic colour_net(const cv::Mat &picture, const Net &net, ColourMode mode, std::uint64_t seed,
                          unsigned threads, ArrivingRows *arriving)
{
    vemoraImageGenerator generator(picture, net);
    generator.type_color_application = mode;
    generator.random_seed = seed;
    if (threads != 0)
        generator.colour_threads = threads;
    generator.arriving_rows = arriving;
    RecordingHost host;
    ColouredMosaic mosaic;
    mosaic.raster = generator.apply_color_to_net(host);
    mosaic.png = encode_png(mosaic.raster);
    // Copied before the SVG is written, so what that step reports to the same host is left out.
    mosaic.progress = host.color;
    write_mosaic_svg(picture, net.rect_layer_info, generator.block_colours(),
                     [&mosaic](const char *data, std::size_t size) { mosaic.svg.append(data, size); }, host);
    return mosaic;
}

} // namespace vemora::testing
