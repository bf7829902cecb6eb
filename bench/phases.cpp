// SPDX-License-Identifier: GPL-3.0-or-later
// Where a conversion's time goes: vemora-phases [vemora-convert options] IMAGE
// Runs the conversion's steps one after another on one thread, each with
// the code the conversion uses, and prints the seconds each took: decode,
// net, colouring, the net PNG's and the colour PNG's encodes, the SVG, and
// the commit of the output set, in wall and processor seconds (the decode
// both whole and as the conversion decodes, row by row where it can). In the
// conversion some of these overlap; here each is timed on its own. Then it
// runs the conversion itself once, as the batch program does, for its
// wall time with the steps overlapping.
#include "cheapest_decode.h"
#include "cli/batch_options.h"
#include "colour/apply_net_to_img.h"
#include "output/mosaic_svg.h"
#include "conversion/conversion.h"
#include "output/output_set.h"
#include "input/picture_input.h"
#include "output/png_encoding.h"
#include "util/host_window.h"
#include "util/opencv_setup.h"
#include "net/net_generator.h"
#include "net/net_parameters.h"

#include <chrono>
#include <ctime>
#include <cstdio>
#include <string>
#include <vector>

using namespace vemora;

namespace {

// Wall and processor seconds of each step: on a busy machine the processor
// seconds say more, since the wall clock also counts waiting for a core.
class Stopwatch {
public:
    void lap(const char *step)
    {
        const Times now = read();
        std::printf("%-14s %7.3f %7.3f\n", step, now.wall - last_.wall, now.cpu - last_.cpu);
        last_ = now;
    }
    // The total counts from here on.
    void restart_total() { first_ = last_; }
    void total(const char *label) const
    {
        const Times now = read();
        std::printf("%-14s %7.3f %7.3f\n", label, now.wall - first_.wall, now.cpu - first_.cpu);
    }

private:
    struct Times {
        double wall, cpu;
    };
    static Times read()
    {
        timespec cpu{};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now().time_since_epoch();
        return {wall.count(), static_cast<double>(cpu.tv_sec) + static_cast<double>(cpu.tv_nsec) * 1e-9};
    }
    Times first_ = read();
    Times last_ = first_;
};

} // namespace

int main(int argc, char *argv[])
{
    install_pixel_ceiling();
    set_up_opencv(); // as vemora-convert does
    const BatchParse parsed = parse_batch_options(std::vector<std::string>(argv, argv + argc));
    if (parsed.action != BatchParse::Action::Convert || parsed.options.images.size() != 1) {
        std::fprintf(stderr, "usage: vemora-phases [vemora-convert options] IMAGE\n");
        return 2;
    }
    const ConversionRequest &request = parsed.options.request;
    const std::string &image = parsed.options.images.front();
    const OutputFiles files = output_files_for(request.output_dir, image);
    SilentHost host;
    std::printf("%-14s %7s %7s\n", "step", "wall_s", "cpu_s");
    Stopwatch watch;

    // The whole-picture decode, for comparison: what the conversion does
    // with a picture the row decoder declines.
    if (!decode_picture(image))
        return 1;
    watch.lap("decode whole");
    watch.restart_total();
    const DecodedPicture picture = decode_as_the_conversion_can(image);
    if (!picture) {
        std::fprintf(stderr, "vemora-phases: %s\n", picture.problem().text().c_str());
        return 1;
    }
    watch.lap("decode");
    const ImageSize size{picture.value().rows, picture.value().cols};
    Net net(size);
    configure_net(net, net_parameters_for(request, size));
    net.createNet(host);
    watch.lap("net");
    vemoraImageGenerator generator(picture.value(), net);
    generator.type_color_application = request.color_mode;
    generator.random_seed = request.seed ? *request.seed : 1;
    generator.colour_threads = 1;
    const cv::Mat colour = generator.apply_color_to_net(host);
    watch.lap("colouring");
    const std::vector<unsigned char> netPng = encode_png(net.netImg);
    watch.lap("encode net");
    const std::vector<unsigned char> colourPng = encode_png(colour);
    watch.lap("encode colour");
    OutputSet outputs;
    OutputSet::File &svg = outputs.add(output_path_of(files, OutputKind::Svg));
    write_mosaic_svg(picture.value(), net.rect_layer_info, generator.block_colours(),
                     [&svg](const char *data, std::size_t bytes) { svg.write(data, bytes); }, host);
    watch.lap("svg");
    outputs.add(output_path_of(files, OutputKind::Net)).write(netPng);
    outputs.add(output_path_of(files, OutputKind::Colour)).write(colourPng);
    watch.lap("write pngs");
    outputs.commit();
    watch.lap("commit");
    watch.total("sum");

    Stopwatch conversion;
    ConversionRequest whole = request;
    whole.image_path = image;
    const ConversionOutcome outcome = convert_picture(whole, host);
    if (!outcome.ok()) {
        std::fprintf(stderr, "vemora-phases: %s\n", outcome.error_text().c_str());
        return 1;
    }
    conversion.total("conversion");
    return 0;
}
