#pragma once

#include "net/net_parameters.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vemora {

class HostWindow;

// One picture to convert and how.
struct ConversionRequest {
    std::string image_path;
    std::string output_dir = "Output"; // empty: the working directory
    NetParameters net;
    bool center_in_middle = false;     // ignore net.center, use (width/2, height/2)
    bool detail_from_size = false;     // ignore net.det_area_size, use a tenth of the shorter side
    std::string color_mode = "MaxColor";
    std::optional<std::uint64_t> seed; // makes "Random" reproducible
    std::string fixed_copy_path;       // the window's fixed copy; empty writes none
};

struct ConversionOutcome {
    std::string error; // empty when every output was written
    std::string net_path;
    std::string color_path;
    std::string svg_path;

    bool ok() const { return error.empty(); }
};

// The net parameters a request resolves to for a picture of this size.
NetParameters net_parameters_for(const ConversionRequest &request, ImageSize size);

// The whole conversion: decode the picture once, check the parameters and
// the output folder, build the net and write its PNG, colour the blocks and
// write the mosaic SVG and the colour PNG. Nothing is written when the input
// or the parameters are refused; each output appears whole or not at all.
ConversionOutcome convert_picture(const ConversionRequest &request, HostWindow &host);

// The three output paths for an input path and output folder.
std::string net_path_for(const std::string &output_dir, const std::string &stem);
std::string color_path_for(const std::string &output_dir, const std::string &stem);

} // namespace vemora
