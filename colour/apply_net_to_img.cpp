#include "colour/apply_net_to_img.h"

#include "colour/colour_list.h"
#include "colour/mosaic_svg.h"
#include "colour/output_file.h"
#include "colour/utils.h"
#include "net/host_window.h"
#include "net/net_generator.h"

#include <opencv2/imgcodecs.hpp>

#include <random>

namespace vemora {

namespace {

std::uint64_t splitmix64(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// A uniform index below count, drawn from its own generator per block so
// that a seeded run gives the same mosaic whatever order blocks are done in.
__extension__ using UInt128 = unsigned __int128;

std::size_t uniform_index(std::uint64_t seed, std::uint64_t blockNumber, std::size_t count)
{
    const std::uint64_t r = splitmix64(seed ^ splitmix64(blockNumber));
    return static_cast<std::size_t>((static_cast<UInt128>(r) * count) >> 64);
}

cv::Rect to_cv_rect(const RectPair &block)
{
    return {block.tl.x, block.tl.y, block.br.x - block.tl.x, block.br.y - block.tl.y};
}

struct BlockColour {
    bool painted = false;
    PackedColor color = 0;
};

class BlockPainter {
public:
    BlockPainter(const std::string &mode, std::uint64_t seed)
        : mode_(mode)
        , seed_(seed)
    {
    }

    BlockColour choose(const cv::Mat &bgr, const RectPair &block, std::uint64_t blockNumber)
    {
        if (mode_ == kModeAverage)
            return {true, average_colour(bgr, block)};
        if (mode_ != kModeMaxColor && mode_ != kModeRandom)
            return {};
        list_.build(bgr, block);
        const std::vector<ColourEntry> &entries = list_.entries();
        if (mode_ == kModeMaxColor)
            return {true, list_.most_frequent()};
        return {true, entries[uniform_index(seed_, blockNumber, entries.size())].color};
    }

private:
    const std::string &mode_;
    std::uint64_t seed_;
    ColourList list_;
};

void copy_detail_area(const cv::Mat &bgr, const RectPair &detail, cv::Mat &colorOutput, MosaicSvg &svg)
{
    const cv::Rect area = to_cv_rect(detail) & cv::Rect(0, 0, bgr.cols, bgr.rows);
    if (area.empty())
        return;
    bgr(area).copyTo(colorOutput(area));
    for (int y = area.y; y < area.y + area.height; ++y) {
        const std::uint8_t *px = bgr.ptr<std::uint8_t>(y) + 3 * area.x;
        for (int x = area.x; x < area.x + area.width; ++x, px += 3)
            svg.append_rect(x, y, 1, 1, px[2], px[1], px[0]);
    }
}

} // namespace

vemoraImageGenerator::vemoraImageGenerator(const cv::Mat &inputImg_, const Net &netGeneratorObj_)
    : inputImg(inputImg_)
    , inputImg_bgr(inputImg_)
    , netGeneratorObj(netGeneratorObj_)
{
}

cv::Mat vemoraImageGenerator::apply_color_to_net(HostWindow &uiObject)
{
    const int h = inputImg_bgr.rows;
    const int w = inputImg_bgr.cols;
    cv::Mat colorOutput(h, w, CV_8UC3, cv::Scalar(255, 255, 255));

    const LayerTable &table = netGeneratorObj.rect_layer_info;
    const std::size_t n = table.size();

    OutputFile svgFile(svg_path_for(output_dir, input_filename_wo_ext));
    MosaicSvg svg(w, h, [&svgFile](const char *data, std::size_t size) { svgFile.write(data, size); });
    svg.add_group("shapes", "red");

    const std::uint64_t seed = random_seed ? *random_seed : (std::uint64_t{std::random_device{}()} << 32) ^ std::random_device{}();
    BlockPainter painter(type_color_application, seed);
    std::uint64_t blockNumber = 0;

    for (std::size_t k = 0; k < n; ++k) {
        if (k == 0) {
            copy_detail_area(inputImg_bgr, table[0].rect_list.front(), colorOutput, svg);
        } else {
            for (const RectPair &block : table[k].rect_list) {
                const BlockColour chosen = painter.choose(inputImg, block, blockNumber++);
                const PackedColor c = chosen.color;
                if (chosen.painted)
                    colorOutput(to_cv_rect(block)).setTo(cv::Scalar(blue_of(c), green_of(c), red_of(c)));
                svg.append_rect(block.tl.x, block.tl.y, block.br.x - block.tl.x, block.br.y - block.tl.y, red_of(c),
                                green_of(c), blue_of(c));
            }
        }
        percent_layers_done = static_cast<double>(k) / static_cast<double>(n) * 100.0;
        uiObject.set_color_progress(truncate_to_int(percent_layers_done));
    }

    svg.finish();
    svgFile.commit();

    if (uiObject.show_result())
        display_img("colorOutput", colorOutput);

    if (!fixed_copy_path.empty()) {
        encodedColorOutput_ = encode_png(colorOutput);
        write_file_atomically(fixed_copy_path, encodedColorOutput_);
    }
    return colorOutput;
}

std::string svg_path_for(const std::string &output_dir, const std::string &stem)
{
    return join_path(output_dir, stem + "_output.svg");
}

} // namespace vemora
