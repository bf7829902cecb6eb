// SPDX-License-Identifier: GPL-3.0-or-later
#include "colour/apply_net_to_img.h"

#include "colour/detail_area.h"
#include "util/host_window.h"
#include "util/large_picture.h"
#include "net/net_generator.h"

#include <random>

namespace vemora {

namespace {

// Reports each layer's per cent once every block up to the layer's end has
// been taken up, so the values are those of a walk layer by layer however
// the blocks are shared out between threads.
class LayerProgress {
public:
    LayerProgress(const LayerTable &table, HostWindow &host, double &percent)
        : host_(host)
        , percent_(percent)
        , layers_(table.size())
    {
        std::size_t end = 0;
        for (std::size_t k = 1; k < table.size(); ++k)
            ends_.push_back(end += table[k].rect_list.size());
    }

    // Layer 0, the detail area, has no blocks: it is done once copied.
    void blocks_taken(std::size_t blocks)
    {
        while (reported_ < layers_ && (reported_ == 0 || ends_[reported_ - 1] <= blocks)) {
            percent_ = static_cast<double>(reported_) / static_cast<double>(layers_) * 100.0;
            host_.set_color_progress(truncate_to_int(percent_));
            ++reported_;
        }
        stop_if_cancelled(host_);
    }

private:
    HostWindow &host_;
    double &percent_;
    std::size_t layers_;
    std::vector<std::size_t> ends_; // block index after each layer above 0
    std::size_t reported_ = 0;
};

// A picture with alpha gives a colour output with alpha.
int colour_output_type(const cv::Mat &picture) { return picture.channels() == 4 ? CV_8UC4 : CV_8UC3; }

std::uint64_t fresh_seed()
{
    std::random_device device;
    return (std::uint64_t{device()} << 32) ^ device();
}

} // namespace

vemoraImageGenerator::vemoraImageGenerator(const cv::Mat &inputImg_, const Net &netGeneratorObj_,
                                           const cv::Mat &paintInto)
    : inputImg(inputImg_)
    , inputImg_bgr(inputImg_)
    , netGeneratorObj(netGeneratorObj_)
    , colorOutput_(paintInto.size() == inputImg_.size() && paintInto.type() == colour_output_type(inputImg_)
                       ? paintInto
                       : make_zeroed_picture(inputImg_.rows, inputImg_.cols, colour_output_type(inputImg_)))
{
}

cv::Mat vemoraImageGenerator::apply_color_to_net(HostWindow &uiObject)
{
    const LayerTable &table = netGeneratorObj.rect_layer_info;
    cv::Mat colorOutput = colorOutput_;
    colorOutput.setTo(cv::Scalar(255, 255, 255, 255));
    LayerProgress progress(table, uiObject, percent_layers_done);
    ColourSource source;
    source.arriving = arriving_rows;
    source.rows_final = rows_final;
    if (!table.empty())
        source.detail = detail_rect(inputImg_bgr, table[0].rect_list.front());
    progress.blocks_taken(0);
    const ColouringSettings how{type_color_application, random_seed ? *random_seed : fresh_seed(), colour_threads,
                                [&progress](std::size_t blocks) { progress.blocks_taken(blocks); }};
    colours_ = colour_blocks(inputImg, table, colorOutput, how, source);
    progress.blocks_taken(colours_.size());
    return colorOutput;
}

} // namespace vemora
