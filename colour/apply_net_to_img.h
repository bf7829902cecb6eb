#pragma once

#include "colour/block_colours.h"

#include <opencv2/core/mat.hpp>

#include <algorithm>
#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vemora {

class HostWindow;
class Net;

inline const std::string kModeMaxColor = "MaxColor";
inline const std::string kModeRandom = "Random";
inline const std::string kModeAverage = "Average";

// Paints every block of a finished net with one colour sampled from the
// picture, copies the detail area pixel by pixel and writes the mosaic SVG.
class vemoraImageGenerator {
public:
    // inputImg is the picture as decoded once, 8-bit BGR. It is shared, not
    // copied: inputImg_bgr is the same pixels under the name the colour
    // stage reads them by.
    vemoraImageGenerator(const cv::Mat &inputImg, const Net &netGeneratorObj);

    cv::Mat inputImg;
    cv::Mat inputImg_bgr;
    const Net &netGeneratorObj;
    std::string type_color_application = kModeRandom;
    double percent_layers_done = 0.0;
    std::string output_dir = "Output";
    std::string input_filename_wo_ext;
    // Where the fixed copy of the colour output goes; empty writes none.
    std::string fixed_copy_path = "Output/Output_color.png";
    // Makes "Random" reproducible; without it every run draws afresh.
    std::optional<std::uint64_t> random_seed;
    // Threads that colour the blocks, one per core by default; the mosaic is
    // the same for any number.
    unsigned colour_threads = std::max(1u, std::thread::hardware_concurrency());

    // Chooses every block's colour and paints the colour output on all
    // threads, then starts encoding it on one. Writes no file and reports no
    // progress, so a caller may run it before writing earlier outputs, which
    // then overlap the encoding; apply_color_to_net runs it when the caller
    // has not, with the fields as they are at that moment.
    void paint_blocks();

    // Returns the colour output. Writes the mosaic SVG document and the fixed
    // copy; throws OutputError when either cannot be written.
    cv::Mat apply_color_to_net(HostWindow &uiObject);

    // The colour output encoded as PNG, kept so the same bytes can go to the
    // output folder without encoding twice.
    const std::vector<unsigned char> &encoded_color_output() const { return encodedColorOutput_; }

private:
    std::vector<unsigned char> encodedColorOutput_;
    cv::Mat colorOutput_;
    std::vector<BlockColour> colours_; // blocks of layers 1 and up, in table order
    std::future<std::vector<unsigned char>> encoding_;
    bool painted_ = false;
};

std::string svg_path_for(const std::string &output_dir, const std::string &stem);

} // namespace vemora
