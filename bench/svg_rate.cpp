// SPDX-License-Identifier: GPL-3.0-or-later
// Times the mosaic SVG document of one conversion on its own, written the
// way the conversion writes it: vemora-svg-rate [vemora-convert options] IMAGE
// Prints "BYTES SECONDS". The net is built as the conversion builds it and
// each block takes the colour of its top-left pixel, so the document has the
// conversion's rectangles and colour texts of realistic length.
#include "cli/batch_options.h"
#include "colour/apply_net_to_img.h"
#include "output/mosaic_svg.h"
#include "output/output_set.h"
#include "input/picture_input.h"
#include "util/host_window.h"
#include "net/net_generator.h"
#include "net/net_parameters.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace vemora;

namespace {

// Writes the mosaic document of a net coloured in the detail area's way
// (each block the colour of its top-left pixel), counting its bytes.
std::size_t write_document(const cv::Mat &bgr, const Net &net, const std::filesystem::path &path)
{
    std::vector<BlockColour> colours;
    for (std::size_t k = 1; k < net.rect_layer_info.size(); ++k)
        for (const RectPair &b : net.rect_layer_info[k].rect_list)
            colours.push_back({pack_bgr(bgr.ptr<std::uint8_t>(b.tl.y) + 3 * b.tl.x)});
    std::size_t bytes = 0;
    OutputSet outputs;
    OutputSet::File &file = outputs.add(path);
    SilentHost host;
    write_mosaic_svg(bgr, net.rect_layer_info, colours,
                     [&](const char *data, std::size_t size) {
                         bytes += size;
                         file.write(data, size);
                     },
                     host);
    outputs.commit();
    return bytes;
}

} // namespace

int main(int argc, char *argv[])
{
    install_pixel_ceiling();
    const BatchParse parsed = parse_batch_options(std::vector<std::string>(argv, argv + argc));
    if (parsed.action != BatchParse::Action::Convert || parsed.options.images.size() != 1) {
        std::fprintf(stderr, "usage: vemora-svg-rate [vemora-convert options] IMAGE\n");
        return 2;
    }
    const ConversionRequest &request = parsed.options.request;
    const std::string &image = parsed.options.images.front();
    const DecodedPicture picture = decode_picture(image);
    if (!picture) {
        std::fprintf(stderr, "vemora-svg-rate: %s\n", picture.problem().text().c_str());
        return 1;
    }
    const ImageSize size{picture.value().rows, picture.value().cols};
    Net net(size);
    configure_net(net, net_parameters_for(request, size));
    SilentHost host;
    net.createNet(host);

    const auto start = std::chrono::steady_clock::now();
    const std::size_t bytes = write_document(picture.value(), net, output_path_of(output_files_for(request.output_dir, image), OutputKind::Svg));
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    std::printf("%zu %.4f\n", bytes, seconds.count());
    return 0;
}
