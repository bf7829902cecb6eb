// Times the mosaic SVG document of one conversion on its own, written the
// way the conversion writes it: vemora-svg-rate [vemora-convert options] IMAGE
// Prints "BYTES SECONDS". The net is built as the conversion builds it and
// each block takes the colour of its top-left pixel, so the document has the
// conversion's rectangles and colour texts of realistic length.
#include "cli/batch_options.h"
#include "colour/apply_net_to_img.h"
#include "colour/mosaic_svg.h"
#include "colour/output_file.h"
#include "colour/picture_input.h"
#include "net/host_window.h"
#include "net/net_generator.h"
#include "net/net_parameters.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>

using namespace vemora;

namespace {

void append_pixel(MosaicSvg &svg, const cv::Mat &bgr, int x, int y, int width, int height)
{
    const cv::Vec3b px = bgr.at<cv::Vec3b>(y, x);
    svg.append_rect(x, y, width, height, px[2], px[1], px[0]);
}

std::size_t write_document(const cv::Mat &bgr, const Net &net, const std::string &path)
{
    std::size_t bytes = 0;
    OutputFile file(path);
    MosaicSvg svg(bgr.cols, bgr.rows, [&](const char *data, std::size_t size) {
        bytes += size;
        file.write(data, size);
    });
    svg.add_group("shapes", "red");
    const RectPair detail = net.rect_layer_info.front().rect_list.front();
    for (int y = detail.tl.y; y < detail.br.y; ++y)
        for (int x = detail.tl.x; x < detail.br.x; ++x)
            append_pixel(svg, bgr, x, y, 1, 1);
    for (std::size_t k = 1; k < net.rect_layer_info.size(); ++k)
        for (const RectPair &b : net.rect_layer_info[k].rect_list)
            append_pixel(svg, bgr, b.tl.x, b.tl.y, b.br.x - b.tl.x, b.br.y - b.tl.y);
    svg.finish();
    file.commit();
    return bytes;
}

} // namespace

int main(int argc, char *argv[])
{
    install_pixel_ceiling();
    QCoreApplication app(argc, argv);
    const BatchParse parsed = parse_batch_options(QCoreApplication::arguments());
    if (parsed.action != BatchParse::Action::Convert || parsed.options.images.size() != 1) {
        std::fprintf(stderr, "usage: vemora-svg-rate [vemora-convert options] IMAGE\n");
        return 2;
    }
    const ConversionRequest &request = parsed.options.request;
    const std::string &image = parsed.options.images.front();
    const DecodedPicture picture = decode_picture(image);
    if (!picture.error.empty()) {
        std::fprintf(stderr, "vemora-svg-rate: %s\n", picture.error.c_str());
        return 1;
    }
    const ImageSize size{picture.image.rows, picture.image.cols};
    Net net(size);
    configure_net(net, net_parameters_for(request, size));
    SilentHost host;
    net.createNet(host);

    const auto start = std::chrono::steady_clock::now();
    const std::size_t bytes = write_document(picture.image, net, svg_path_for(request.output_dir, file_stem(image)));
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    std::printf("%zu %.4f\n", bytes, seconds.count());
    return 0;
}
