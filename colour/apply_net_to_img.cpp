#include "colour/apply_net_to_img.h"

#include "colour/block_colours.h"
#include "colour/mosaic_svg.h"
#include "colour/output_file.h"
#include "colour/utils.h"
#include "net/host_window.h"
#include "net/large_picture.h"
#include "net/net_generator.h"

#include <future>
#include <random>

namespace vemora {

namespace {

cv::Rect detail_rect(const cv::Mat &bgr, const RectPair &detail)
{
    const cv::Rect area(detail.tl.x, detail.tl.y, detail.br.x - detail.tl.x, detail.br.y - detail.tl.y);
    return area & cv::Rect(0, 0, bgr.cols, bgr.rows);
}

void append_detail_pixels(const cv::Mat &bgr, const cv::Rect &area, MosaicSvg &svg)
{
    for (int y = area.y; y < area.y + area.height; ++y) {
        const std::uint8_t *px = bgr.ptr<std::uint8_t>(y) + 3 * area.x;
        for (int x = area.x; x < area.x + area.width; ++x, px += 3)
            svg.append_rect(x, y, 1, 1, px[2], px[1], px[0]);
    }
}

void append_block(const RectPair &block, PackedColor c, MosaicSvg &svg)
{
    svg.append_rect(block.tl.x, block.tl.y, block.br.x - block.tl.x, block.br.y - block.tl.y, red_of(c), green_of(c),
                    blue_of(c));
}

} // namespace

vemoraImageGenerator::vemoraImageGenerator(const cv::Mat &inputImg_, const Net &netGeneratorObj_)
    : inputImg(inputImg_)
    , inputImg_bgr(inputImg_)
    , netGeneratorObj(netGeneratorObj_)
{
}

void vemoraImageGenerator::paint_blocks()
{
    colorOutput_ = make_zeroed_picture(inputImg_bgr.rows, inputImg_bgr.cols, CV_8UC3);
    colorOutput_.setTo(cv::Scalar(255, 255, 255));
    const LayerTable &table = netGeneratorObj.rect_layer_info;
    const std::uint64_t seed = random_seed ? *random_seed : (std::uint64_t{std::random_device{}()} << 32) ^ std::random_device{}();
    if (!table.empty()) { // the detail area first: a block painted over it wins, as it always has
        const cv::Rect detail = detail_rect(inputImg_bgr, table[0].rect_list.front());
        if (!detail.empty())
            inputImg_bgr(detail).copyTo(colorOutput_(detail));
    }
    colours_ = colour_blocks(inputImg, table, type_color_application, seed, colorOutput_, colour_threads);
    encoding_ = std::async(std::launch::async, [picture = colorOutput_] { return encode_png(picture); });
    painted_ = true;
}

// The raster is finished first, so its PNG encodes on a second thread while
// this one writes the SVG and reports progress layer by layer.
cv::Mat vemoraImageGenerator::apply_color_to_net(HostWindow &uiObject)
{
    const LayerTable &table = netGeneratorObj.rect_layer_info;
    const std::size_t n = table.size();

    OutputFile svgFile(svg_path_for(output_dir, input_filename_wo_ext));
    MosaicSvg svg(inputImg_bgr.cols, inputImg_bgr.rows,
                  [&svgFile](const char *data, std::size_t size) { svgFile.write(data, size); });
    svg.add_group("shapes", "red");
    if (!painted_)
        paint_blocks();
    painted_ = false; // a further call paints afresh

    std::size_t blockNumber = 0;
    for (std::size_t k = 0; k < n; ++k) {
        if (k == 0) {
            append_detail_pixels(inputImg_bgr, detail_rect(inputImg_bgr, table[0].rect_list.front()), svg);
        } else {
            for (const RectPair &block : table[k].rect_list)
                append_block(block, colours_[blockNumber++].color, svg);
        }
        percent_layers_done = static_cast<double>(k) / static_cast<double>(n) * 100.0;
        uiObject.set_color_progress(truncate_to_int(percent_layers_done));
    }

    svg.finish();
    svgFile.commit();

    if (uiObject.show_result())
        display_img("colorOutput", colorOutput_);

    encodedColorOutput_ = encoding_.get();
    if (!fixed_copy_path.empty())
        write_file_atomically(fixed_copy_path, encodedColorOutput_);
    return colorOutput_;
}

std::string svg_path_for(const std::string &output_dir, const std::string &stem)
{
    return join_path(output_dir, stem + "_output.svg");
}

} // namespace vemora
