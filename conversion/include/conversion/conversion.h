#pragma once

#include "colour/colour_mode.h"
#include "net/net_parameters.h"

#include <opencv2/core/mat.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vemora {

class HostWindow;

// A centre chosen from the decoded picture, and why it lies there.
struct CentreChoice {
    Point center;
    std::string reason;  // for the user, e.g. "face"
    std::string warning; // something the user should know; empty when all went well
};
// Chooses the centre from the decoded 8-bit BGR picture and the side of the
// detail area; called on the thread that converts.
using CentreChooser = std::function<CentreChoice(const cv::Mat &picture, int detail_size)>;

// One picture to convert and how. Paths are bytes, used as given.
struct ConversionRequest {
    std::string image_path;
    std::string output_dir = "Output"; // empty: the working directory
    NetParameters net;
    bool center_in_middle = false;     // ignore net.center, use (width/2, height/2)
    CentreChooser choose_center;       // when set, ignore net.center and ask it
    bool detail_from_size = false;     // ignore net.det_area_size, use a tenth of the shorter side
    ColourMode color_mode = ColourMode::MaxColor;
    std::optional<std::uint64_t> seed; // makes "Random" reproducible
    std::string fixed_copy_path;       // the window's fixed copy; empty writes none
    bool keep_pictures = false;        // the outcome keeps the input and the colour output, to show them
};

// Where a picture's three outputs go: STEM_net.png, STEM_color_output.png
// and STEM_output.svg in the output folder.
struct OutputPaths {
    std::filesystem::path net;
    std::filesystem::path color;
    std::filesystem::path svg;
};
OutputPaths output_paths_for(const std::string &output_dir, const std::string &image_path);

struct ConversionOutcome {
    std::string error;      // empty unless the picture was refused or a step failed
    bool cancelled = false; // the host asked to stop; nothing was written
    std::string net_path;
    std::string color_path;
    std::string svg_path;
    NetParameters net;      // the parameters the net was built with
    std::string center_reason; // why the centre lies where it does, when a chooser chose it
    std::vector<std::string> warnings; // things the user should know about a picture that converted
    cv::Mat input;          // with keep_pictures: the decoded picture
    cv::Mat color_output;   // with keep_pictures: the mosaic

    bool ok() const { return error.empty() && !cancelled; }
};

// The net parameters a request resolves to for a picture of this size
// (without asking a centre chooser).
NetParameters net_parameters_for(const ConversionRequest &request, ImageSize size);

// The whole conversion: decode the picture once, check the parameters and
// the output names, build the net, colour the blocks, then write the net
// PNG, the colour PNG, the mosaic SVG and the fixed copy as one set. The
// outputs appear together or not at all: a refusal, a failure or a cancel
// leaves every earlier output as it was. Never throws; every failure is
// the outcome's error.
ConversionOutcome convert_picture(const ConversionRequest &request, HostWindow &host);

} // namespace vemora
