// SPDX-License-Identifier: GPL-3.0-or-later
#include "conversion/conversion.h"

#include "mosaic_parts.h"
#include "output_table.h"

#include "colour/apply_net_to_img.h"
#include "colour/detail_area.h"
#include "input/cmyk_jpeg.h"
#include "input/colour_profile.h"
#include "input/picture_facts.h"
#include "util/fan_out.h"
#include "util/side_thread.h"
#include "output/output_set.h"
#include "input/picture_input.h"
#include "output/png_encoding.h"
#include "input/row_decoder.h"
#include "input/still_formats.h"
#include "util/large_picture.h"
#include "util/host_window.h"
#include "net/net_generator.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <future>
#include <new>
#include <string>

namespace vemora {

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> targets_of(const OutputFiles &files)
{
    std::vector<fs::path> targets;
    for (const OutputFile &file : files)
        targets.emplace_back(file.path);
    return targets;
}

// Writes every file of the set: the streamed kinds first, while the PNGs
// finish encoding beside them.
void write_outputs(const OutputFiles &files, const MosaicParts &parts, OutputSet &outputs, HostWindow &host)
{
    for (bool streamed : {true, false}) {
        for (const OutputFile &file : files) {
            const OutputKindRow &row = output_kind_row(file.kind);
            if (row.streamed == streamed)
                row.write(parts, outputs.add(file.path), host);
        }
    }
}

// What the outputs carry of the input file besides its pixels.
struct Carried {
    PngAncillary colour; // the colour PNG's chunks
    PngAncillary net;    // the net PNG's: the resolution alone
    // The input's RGB profile when it is not sRGB: the SVG, which has no
    // profile, gets its colours converted to sRGB.
    std::shared_ptr<const SrgbTransform> svg_to_srgb;
    // A grey or CMYK profile: the decoded pixels are converted to sRGB.
    ProfileSpace convert_pixels = ProfileSpace::Rgb;
    std::shared_ptr<const SrgbTransform> pixels_to_srgb;
};

std::optional<PngPhys> phys_of(const std::optional<PrintResolution> &resolution)
{
    if (!resolution)
        return std::nullopt;
    double x = resolution->x, y = resolution->y;
    // An aspect alone is kept as a ratio of integers.
    if (!resolution->per_metre)
        for (int scale = 0; scale < 3 && (x != std::floor(x) || y != std::floor(y)); ++scale)
            x *= 10, y *= 10;
    if (!(x >= 0.5 && y >= 0.5 && x < 2147483647.0 && y < 2147483647.0))
        return std::nullopt;
    return PngPhys{static_cast<std::uint32_t>(std::lround(x)), static_cast<std::uint32_t>(std::lround(y)),
                   resolution->per_metre};
}

Carried carried_of(PictureFacts facts, const ConversionRequest &request, ConversionOutcome &outcome)
{
    Carried carried;
    carried.net.phys = carried.colour.phys = phys_of(facts.resolution);
    if (!request.strip_metadata) {
        carried.colour.exif = std::move(facts.exif);
        carried.colour.xmp = std::move(facts.xmp);
    }
    for (std::string &warning : facts.warnings)
        outcome.warnings.push_back(std::move(warning));
    switch (profile_space(facts.icc)) {
    case ProfileSpace::Rgb:
        if (!is_srgb_profile(facts.icc))
            carried.svg_to_srgb = SrgbTransform::from_profile(facts.icc);
        carried.colour.icc = std::move(facts.icc);
        break;
    case ProfileSpace::Grey:
    case ProfileSpace::Cmyk:
        carried.pixels_to_srgb = SrgbTransform::from_profile(facts.icc);
        if (carried.pixels_to_srgb)
            carried.convert_pixels = profile_space(facts.icc);
        break;
    default: break; // a profile that describes no RGB picture is dropped
    }
    return carried;
}

// Converts the decoded pixels of a picture with a grey or CMYK profile to
// sRGB. A CMYK JPEG is decoded again from its samples: OpenCV's decoder
// turns CMYK into BGR by a formula that ignores the profile and cannot be
// undone. Other CMYK files keep their decoded pixels (and say nothing of a
// conversion they did not get); the profile is dropped either way.
void convert_pixels_to_srgb(cv::Mat &image, const Carried &carried, const std::string &path, int orientation,
                            ConversionOutcome &outcome)
{
    if (carried.convert_pixels == ProfileSpace::Grey) {
        carried.pixels_to_srgb->to_srgb_in_place(image);
        outcome.warnings.emplace_back(grey_profile_converted_wording());
    } else if (carried.convert_pixels == ProfileSpace::Cmyk) {
        std::optional<CmykSamples> samples = read_cmyk_jpeg(path);
        if (!samples)
            return;
        cv::Mat bgr = carried.pixels_to_srgb->cmyk_to_srgb(samples->cmyk, samples->inverted);
        turn_upright(bgr, orientation);
        if (bgr.size() != image.size())
            return;
        image = bgr;
        outcome.warnings.emplace_back(cmyk_profile_converted_wording());
    }
}

// The SVG's picture and block colours in sRGB when the input's profile is
// another RGB one. The SVG reads only the detail area of its picture, so
// only that is filled in: the rest is never written nor read, and costs no
// memory.
struct SvgColours {
    cv::Mat picture;
    std::vector<BlockColour> blocks;
};

SvgColours svg_colours(const cv::Mat &image, const Net &net, const std::vector<BlockColour> &blocks,
                       const SrgbTransform &to_srgb)
{
    SvgColours svg{cv::Mat(image.rows, image.cols, image.type()), blocks};
    if (!net.rect_layer_info.empty() && !net.rect_layer_info[0].rect_list.empty()) {
        const cv::Rect area = detail_rect(image, net.rect_layer_info[0].rect_list.front());
        cv::Mat detail = svg.picture(area);
        image(area).copyTo(detail);
        to_srgb.to_srgb_in_place(detail);
    }
    cv::Mat colours(1, static_cast<int>(blocks.size()), CV_8UC3);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        auto *px = colours.ptr<std::uint8_t>(0) + 3 * i;
        px[0] = blue_of(blocks[i].color), px[1] = green_of(blocks[i].color), px[2] = red_of(blocks[i].color);
    }
    if (!blocks.empty())
        to_srgb.to_srgb_in_place(colours);
    for (std::size_t i = 0; i < blocks.size(); ++i)
        svg.blocks[i].color = pack_bgr(colours.ptr<std::uint8_t>(0) + 3 * i);
    return svg;
}

// The colours of a picture with alpha without it, for what looks at a
// picture's content (the centre choosers); others as they are.
cv::Mat without_alpha(const cv::Mat &image)
{
    if (image.channels() != 4)
        return image;
    cv::Mat bgr;
    cv::cvtColor(image, bgr, cv::COLOR_BGRA2BGR);
    return bgr;
}

// A picture still being decoded on a side thread, and the wait for the
// decoder's verdict before anything is committed.
struct Arrival {
    ArrivingRows *rows = nullptr;
    std::function<bool()> decoded;
};

// Builds, colours and writes; throws what the steps throw, and
// PictureAbandoned when an arriving picture turns out broken.
void convert_decoded(const cv::Mat &image, const ConversionRequest &request, const Carried &carried,
                     const OutputFiles &files, ConversionOutcome &outcome, HostWindow &host,
                     const Arrival &arrival = {})
{
    host.step_started(ConversionStep::BuildingNet);
    Net net(ImageSize{image.rows, image.cols});
    configure_net(net, outcome.net);
    net.createNet(host);
    // The net PNG encodes beside the colour stage.
    auto encodeNet = [&net, &carried] { return encode_png(net.netImg, 1, carried.net); };
    auto netPng = start_side_thread(encodeNet);

    host.step_started(ConversionStep::Colouring);
    host.set_color_progress(0);
    vemoraImageGenerator generator(image, net);
    generator.type_color_application = request.color_mode;
    generator.random_seed = request.seed;
    generator.arriving_rows = arrival.rows;
    // The colour PNG's bands deflate as the blocks over them are painted.
    GrowingPng colourPng(generator.colour_output());
    generator.rows_final = [&colourPng](int rows) { colourPng.rows_final(rows); };
    const cv::Mat colorOutput = generator.apply_color_to_net(host);
    host.set_color_progress(100);
    // What is left of the colour PNG encodes on every core, beside the SVG
    // being written.
    auto encodeColor = [&colourPng, &carried] { return colourPng.finish(every_core(), carried.colour); };
    auto colorPng = start_side_thread(encodeColor);

    host.step_started(ConversionStep::Writing);
    std::optional<Bytes> netBytes, colourBytes;
    const std::optional<SvgColours> svg =
        carried.svg_to_srgb ? std::optional<SvgColours>(svg_colours(image, net, generator.block_colours(),
                                                                      *carried.svg_to_srgb))
                            : std::nullopt;
    const MosaicParts parts{svg ? svg->picture : image, net, svg ? svg->blocks : generator.block_colours(),
                            [&]() -> const Bytes & {
                                if (!netBytes)
                                    netBytes = result_of(netPng, encodeNet);
                                return *netBytes;
                            },
                            [&]() -> const Bytes & {
                                if (!colourBytes)
                                    colourBytes = result_of(colorPng, encodeColor);
                                return *colourBytes;
                            },
                            request.svg_detail};
    OutputSet outputs;
    write_outputs(files, parts, outputs, host);
    stop_if_cancelled(host);
    if (arrival.decoded && !arrival.decoded())
        throw PictureAbandoned{};
    outputs.commit();

    if (request.keep_pictures) {
        outcome.input = image;
        outcome.color_output = colorOutput;
    }
}

// Why a picture of this size cannot be converted with these parameters
// into these outputs; nothing when it can.
std::optional<Problem> refusal(const OutputFiles &files, ImageSize size, const NetParameters &params)
{
    if (const Result<NetPlan> plan = validate_net_parameters(size, params); !plan)
        return plan.problem();
    if (const Check names = check_output_names(targets_of(files)); !names)
        return names.problem();
    return std::nullopt;
}

// Takes what a chooser chose into the parameters and the outcome.
void take_choice(CentreChoice choice, ConversionOutcome &outcome)
{
    outcome.net.center = choice.center;
    outcome.center_reason = std::move(choice.reason);
    if (choice.detail_size) {
        outcome.net.det_area_size = *choice.detail_size;
        outcome.detail_reason = std::move(choice.detail_reason);
    }
    if (!choice.warning.empty())
        outcome.warnings.push_back(std::move(choice.warning));
}

// Converts the picture while it is decoded on a side thread: the net is
// built and the blocks are coloured as their rows arrive. An automatic
// centre is chosen meanwhile, from a look at the file (read_center) or,
// failing that, from the picture once it is decoded; chosen keeps it for
// the whole-picture path. False when it did not convert it (a picture it
// does not decode row by row, a refusal to come, a broken file, no side
// thread), having written nothing: the whole-picture path then converts
// it, or says why not, as ever.
bool convert_while_decoding(const ConversionRequest &request, const Carried &carried, const OutputFiles &files,
                            ConversionOutcome &outcome, HostWindow &host, std::optional<CentreChoice> &chosen)
{
    const bool choosing = static_cast<bool>(request.choose_center);
    // A chooser alone looks at the whole picture first; pixels to convert
    // are converted once the whole picture is there.
    if ((choosing && !request.read_center) || carried.convert_pixels != ProfileSpace::Rgb)
        return false;
    // The row decoders give colour alone; transparency comes with the whole picture.
    if (picture_declares_alpha(request.image_path))
        return false;
    const std::unique_ptr<RowDecoder> decoder = open_row_decoder(request.image_path);
    if (!decoder)
        return false;
    // The checks the whole-picture path makes once the picture is decoded,
    // made from the header instead (with a centre still to choose, once it
    // is chosen).
    const ImageSize size{decoder->rows(), decoder->cols()};
    outcome.net = net_parameters_for(request, size);
    if (!choosing && refusal(files, size, outcome.net))
        return false;

    cv::Mat image = make_zeroed_picture(size.height, size.width, CV_8UC3);
    ArrivingRows rows(size.height);
    auto decoding = start_side_thread([&] { return decoder->decode_into(image, rows); });
    if (!decoding)
        return false;
    const std::shared_future<bool> decoded = decoding->share();
    auto verdict = [&decoded] { return decoded.get(); };
    try {
        if (choosing) {
            // The search runs beside the decode, which needs no centre.
            chosen = request.read_center(request.image_path, [&request](ImageSize whole) {
                return net_parameters_for(request, whole).det_area_size;
            });
            if (!chosen) {
                if (!verdict())
                    throw PictureAbandoned{};
                chosen = request.choose_center(image, outcome.net.det_area_size);
            }
            take_choice(*chosen, outcome);
            if (refusal(files, size, outcome.net)) {
                rows.abandon(); // the whole-picture path says why
                throw PictureAbandoned{};
            }
        }
        // Nothing large is built on a header's word alone: a file whose
        // data ends before its first row costs what it holds.
        if (!rows.wait_for(1, [&host] { stop_if_cancelled(host); }))
            throw PictureAbandoned{};
        convert_decoded(image, request, carried, files, outcome, host, {&rows, verdict});
    } catch (const PictureAbandoned &) {
        verdict();
        return false;
    } catch (...) {
        rows.abandon(); // the decoder stops at its next rows
        verdict();
        throw;
    }
    // Kept only now: a picture that falls back says them again.
    outcome.library_messages = decoder->warnings();
    return true;
}

} // namespace

NetParameters net_parameters_for(const ConversionRequest &request, ImageSize size)
{
    NetParameters params = request.net;
    if (request.center_in_middle)
        params.center = middle_of(size);
    if (request.detail_from_size)
        params.det_area_size = default_detail_size(size);
    return params;
}

void run_conversion(ConversionOutcome &outcome, const std::string &path, const std::function<void()> &work) noexcept
{
    const auto failed = [&](ProblemCode code, std::vector<std::string> values) {
        outcome.problem = Problem{code, std::move(values)};
    };
    try {
        work();
    } catch (const RunCancelled &) {
        outcome.cancelled = true;
    } catch (const ProblemThrown &thrown) {
        outcome.problem = thrown.problem;
    } catch (const std::bad_alloc &) {
        // A picture near the pixel ceiling needs gigabytes; say so instead
        // of ending the program (and a batch with it).
        failed(ProblemCode::NoMemoryToConvert, {path});
    } catch (const cv::Exception &e) {
        failed(ProblemCode::ConversionFailed, {path, e.err});
    } catch (const std::exception &e) {
        failed(ProblemCode::ConversionFailed, {path, e.what()});
    } catch (...) {
        failed(ProblemCode::ConversionFailedUnknown, {path});
    }
}

ConversionOutcome convert_picture(const ConversionRequest &request, HostWindow &host) noexcept
{
    ConversionOutcome outcome;
    const OutputFiles files = output_files_for(request.output_dir, request.image_path);
    run_conversion(outcome, request.image_path, [&] {
        host.step_started(ConversionStep::Decoding);
        const PictureFacts facts = read_picture_facts(request.image_path);
        std::optional<CentreChoice> chosen;
        const Carried streamed = carried_of(facts, request, outcome);
        if (convert_while_decoding(request, streamed, files, outcome, host, chosen)) {
            outcome.outputs = files;
            return;
        }
        outcome = ConversionOutcome{};
        const DecodedPicture picture = decode_picture_with_alpha(request.image_path);
        if (!picture) {
            outcome.problem = picture.problem();
            return;
        }
        const Carried carried = carried_of(facts, request, outcome);
        cv::Mat image = picture.value();
        convert_pixels_to_srgb(image, carried, request.image_path, facts.orientation, outcome);
        const ImageSize size{image.rows, image.cols};
        outcome.net = net_parameters_for(request, size);
        if (request.choose_center) {
            // The look at the file first, as the window's Auto button takes
            // it, so both find the same centre.
            if (!chosen && request.read_center)
                chosen = request.read_center(request.image_path, [&request](ImageSize whole) {
                    return net_parameters_for(request, whole).det_area_size;
                });
            if (!chosen)
                chosen = request.choose_center(without_alpha(image), outcome.net.det_area_size);
            take_choice(*std::move(chosen), outcome);
        }
        outcome.problem = refusal(files, size, outcome.net);
        if (outcome.problem)
            return;
        stop_if_cancelled(host);

        convert_decoded(image, request, carried, files, outcome, host);
        outcome.outputs = files;
    });
    // Only one frame of an animation is converted: the user is told.
    if (outcome.ok())
        if (std::optional<FramesNote> note = frames_note(request.image_path))
            outcome.warnings.push_back(note->text());
    return outcome;
}

} // namespace vemora
