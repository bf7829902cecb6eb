#include "conversion/conversion.h"

#include "colour/apply_net_to_img.h"
#include "output/mosaic_svg.h"
#include "util/side_thread.h"
#include "output/output_set.h"
#include "input/picture_input.h"
#include "output/png_encoding.h"
#include "input/row_decoder.h"
#include "util/large_picture.h"
#include "util/host_window.h"
#include "net/net_generator.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <future>
#include <new>
#include <string>
#include <thread>

namespace vemora {

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;

unsigned every_core() { return std::max(1u, std::thread::hardware_concurrency()); }

std::vector<fs::path> targets_of(const OutputPaths &paths, const std::string &fixedCopy)
{
    std::vector<fs::path> targets{paths.net, paths.color, paths.svg};
    if (!fixedCopy.empty())
        targets.emplace_back(fixedCopy);
    return targets;
}

// A picture still being decoded on a side thread, and the wait for the
// decoder's verdict before anything is committed.
struct Arrival {
    ArrivingRows *rows = nullptr;
    std::function<bool()> decoded;
};

// Builds, colours and writes; throws what the steps throw, and
// PictureAbandoned when an arriving picture turns out broken.
void convert_decoded(const cv::Mat &image, const ConversionRequest &request, const OutputPaths &paths,
                     ConversionOutcome &outcome, HostWindow &host, const Arrival &arrival = {})
{
    host.step_started(ConversionStep::BuildingNet);
    Net net(ImageSize{image.rows, image.cols});
    configure_net(net, outcome.net);
    net.createNet(host);
    // The net PNG encodes beside the colour stage.
    auto encodeNet = [&net] { return encode_png(net.netImg); };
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
    auto encodeColor = [&colourPng] { return colourPng.finish(every_core()); };
    auto colorPng = start_side_thread(encodeColor);

    host.step_started(ConversionStep::Writing);
    OutputSet outputs;
    OutputSet::File &svg = outputs.add(paths.svg);
    write_mosaic_svg(image, net.rect_layer_info, generator.block_colours(),
                     [&svg](const char *data, std::size_t size) { svg.write(data, size); }, host);
    outputs.add(paths.net).write(result_of(netPng, encodeNet));
    const Bytes colorBytes = result_of(colorPng, encodeColor);
    outputs.add(paths.color).write(colorBytes);
    if (!request.fixed_copy_path.empty())
        outputs.add(request.fixed_copy_path).write(colorBytes);
    stop_if_cancelled(host);
    if (arrival.decoded && !arrival.decoded())
        throw PictureAbandoned{};
    outputs.commit();

    if (request.keep_pictures) {
        outcome.input = image;
        outcome.color_output = colorOutput;
    }
}

ConversionOutcome with_output_paths(ConversionOutcome outcome, const OutputPaths &paths)
{
    outcome.net_path = paths.net.native();
    outcome.color_path = paths.color.native();
    outcome.svg_path = paths.svg.native();
    return outcome;
}

// Why a picture of this size cannot be converted with these parameters
// into these outputs; empty when it can.
std::string refusal(const ConversionRequest &request, const OutputPaths &paths, ImageSize size,
                    const NetParameters &params)
{
    std::string problem = validate_net_parameters(size, params);
    if (problem.empty())
        problem = output_names_problem(targets_of(paths, request.fixed_copy_path));
    return problem;
}

// Converts the picture while it is decoded on a side thread: the net is
// built and the blocks are coloured as their rows arrive. False when it
// did not convert it (a picture it does not decode row by row, a refusal
// to come, a broken file, no side thread), having written nothing: the
// whole-picture path then converts it, or says why not, as ever.
bool convert_while_decoding(const ConversionRequest &request, const OutputPaths &paths, ConversionOutcome &outcome,
                            HostWindow &host)
{
    // The automatic centre looks at the whole picture first.
    if (request.choose_center)
        return false;
    const std::unique_ptr<RowDecoder> decoder = open_row_decoder(request.image_path);
    if (!decoder)
        return false;
    // The checks the whole-picture path makes once the picture is decoded,
    // made from the header instead.
    const ImageSize size{decoder->rows(), decoder->cols()};
    outcome.net = net_parameters_for(request, size);
    if (!refusal(request, paths, size, outcome.net).empty())
        return false;

    cv::Mat image = make_zeroed_picture(size.height, size.width, CV_8UC3);
    ArrivingRows rows(size.height);
    auto decoding = start_side_thread([&] { return decoder->decode_into(image, rows); });
    if (!decoding)
        return false;
    const std::shared_future<bool> decoded = decoding->share();
    auto verdict = [&decoded] { return decoded.get(); };
    try {
        convert_decoded(image, request, paths, outcome, host, {&rows, verdict});
    } catch (const PictureAbandoned &) {
        verdict();
        return false;
    } catch (...) {
        rows.abandon(); // the decoder stops at its next rows
        verdict();
        throw;
    }
    // Passed on only now: a picture that falls back says them again.
    std::fputs(decoder->warnings().c_str(), stderr);
    return true;
}

} // namespace

OutputPaths output_paths_for(const std::string &output_dir, const std::string &image_path)
{
    const fs::path folder(output_dir);
    const std::string stem = file_stem(image_path);
    return {folder / (stem + "_net.png"), folder / (stem + "_color_output.png"), folder / (stem + "_output.svg")};
}

NetParameters net_parameters_for(const ConversionRequest &request, ImageSize size)
{
    NetParameters params = request.net;
    if (request.center_in_middle)
        params.center = {size.width / 2, size.height / 2};
    if (request.detail_from_size)
        params.det_area_size = std::min(size.width, size.height) / 10;
    return params;
}

ConversionOutcome convert_picture(const ConversionRequest &request, HostWindow &host)
{
    ConversionOutcome outcome;
    const OutputPaths paths = output_paths_for(request.output_dir, request.image_path);
    try {
        host.step_started(ConversionStep::Decoding);
        if (convert_while_decoding(request, paths, outcome, host))
            return with_output_paths(std::move(outcome), paths);
        outcome = ConversionOutcome{};
        const DecodedPicture picture = decode_picture(request.image_path);
        if (!picture.error.empty()) {
            outcome.error = picture.error;
            return outcome;
        }
        const ImageSize size{picture.image.rows, picture.image.cols};
        outcome.net = net_parameters_for(request, size);
        if (request.choose_center) {
            CentreChoice choice = request.choose_center(picture.image, outcome.net.det_area_size);
            outcome.net.center = choice.center;
            outcome.center_reason = std::move(choice.reason);
            if (!choice.warning.empty())
                outcome.warnings.push_back(std::move(choice.warning));
        }
        outcome.error = refusal(request, paths, size, outcome.net);
        if (!outcome.error.empty())
            return outcome;
        stop_if_cancelled(host);

        convert_decoded(picture.image, request, paths, outcome, host);
        outcome = with_output_paths(std::move(outcome), paths);
    } catch (const RunCancelled &) {
        outcome.cancelled = true;
    } catch (const OutputError &e) {
        outcome.error = e.what();
    } catch (const std::bad_alloc &) {
        // A picture near the pixel ceiling needs gigabytes; say so instead
        // of ending the program (and a batch with it).
        outcome.error = "There is not enough memory to convert \"" + request.image_path + "\".";
    } catch (const cv::Exception &e) {
        outcome.error = "The conversion of \"" + request.image_path + "\" failed: " + e.err;
    } catch (const std::exception &e) {
        outcome.error = "The conversion of \"" + request.image_path + "\" failed: " + e.what();
    } catch (...) {
        outcome.error = "The conversion of \"" + request.image_path + "\" failed for an unknown reason.";
    }
    return outcome;
}

} // namespace vemora
