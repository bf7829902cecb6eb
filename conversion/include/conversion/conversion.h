// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "colour/colour_mode.h"
#include "conversion/output_kinds.h"
#include "net/net_parameters.h"
#include "output/svg_detail.h"
#include "util/problem.h"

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
    std::optional<int> detail_size; // when set, the detail area's side, chosen with the centre
    std::string detail_reason;      // then why it is that large, for the user, e.g. "face"
    bool subject_found = true;      // false when the centre is the middle for want of a subject
};
// Chooses the centre from the decoded 8-bit BGR picture and the side of the
// detail area; called on the thread that converts.
using CentreChooser = std::function<CentreChoice(const cv::Mat &picture, int detail_size)>;
// The side of the detail area the request gives a picture of this size.
using DetailFor = std::function<int(ImageSize size)>;
// Chooses the centre as a CentreChooser does, but from a cheap look at the
// file at path (a reduced decode), so that the picture can be decoded row by
// row meanwhile: the net waits only for the centre. Nothing when it cannot
// look so: the CentreChooser then gets the whole decoded picture. Called on
// the thread that converts.
using CentreReader = std::function<std::optional<CentreChoice>(const std::string &path, const DetailFor &detail_for)>;

// A place the centre passes through at a time of a video, in pixels of
// the frame as it is shown (upright).
struct CentreKeyframe {
    double seconds = 0;
    Point center;
};

// How a video is encoded and where its centre goes over time; pictures
// ignore it.
struct VideoSettings {
    int crf = 20;                           // libx264's constant rate factor
    std::string preset = "medium";          // libx264's preset
    std::vector<CentreKeyframe> center_track; // when set, the centre moves along it
};

// One picture to convert and how. Paths are bytes, used as given.
struct ConversionRequest {
    std::string image_path;
    std::string output_dir = "Output"; // empty: the working directory
    NetParameters net;
    bool center_in_middle = false;     // ignore net.center, use (width/2, height/2)
    CentreChooser choose_center;       // when set, ignore net.center and ask it
    CentreReader read_center;          // with choose_center: asked first, while the picture decodes
    bool detail_from_size = false;     // ignore net.det_area_size, use a tenth of the shorter side
    ColourMode color_mode = ColourMode::MaxColor;
    std::optional<std::uint64_t> seed; // makes "Random" reproducible
    SvgDetail svg_detail = SvgDetail::Rects; // the SVG's detail area: a rect per pixel, or one picture
    bool keep_pictures = false;        // the outcome keeps the input and the colour output, to show them
    bool strip_metadata = false;       // the colour output leaves out EXIF and XMP (keeps profile and resolution)
    VideoSettings video;               // for a video: the encoding and the centre over time
};

struct ConversionOutcome {
    std::optional<Problem> problem; // why the picture was refused or a step failed
    bool cancelled = false;         // the host asked to stop; nothing was written
    OutputFiles outputs;            // the files written, when it converted
    NetParameters net;              // the parameters the net was built with
    std::string center_reason;      // why the centre lies where it does, when a chooser chose it
    std::string detail_reason;      // why the detail area is that large, when a chooser chose it
    std::vector<std::string> warnings; // things the user should know about a picture that converted
    std::string library_messages;   // what the decoding libraries said, a line each
    cv::Mat input;                  // with keep_pictures: the decoded picture
    cv::Mat color_output;           // with keep_pictures: the mosaic

    bool ok() const { return !problem && !cancelled; }
    // The problem's English message; empty when there is none.
    std::string error_text() const { return problem ? problem->text() : std::string(); }
};

// The net parameters a request resolves to for a picture of this size
// (without asking a centre chooser).
NetParameters net_parameters_for(const ConversionRequest &request, ImageSize size);

// Runs a conversion's work for the input at path, turning what it throws
// into outcome: a cancel, a problem, too little memory, a library's
// failure. The one place both pictures and videos say how a run ended.
void run_conversion(ConversionOutcome &outcome, const std::string &path, const std::function<void()> &work) noexcept;

// The whole conversion: decode the picture once, check the parameters and
// the output names, build the net, colour the blocks, then write the files
// of every output kind as one set. The outputs appear together or not at
// all: a refusal, a failure or a cancel leaves every earlier output as it
// was. Every failure is the outcome's problem.
ConversionOutcome convert_picture(const ConversionRequest &request, HostWindow &host) noexcept;

} // namespace vemora
