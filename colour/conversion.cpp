/*
 * Turns one picture into its result files: decode it, resolve and check the parameters and
 * folders, build the net, paint the blocks, then write the PNGs. Problems travel as text in the
 * outcome's error, where an empty string means success, and the folder helper follows the same
 * convention so the checks can be chained. Picture, net and generator live together inside
 * convert_picture, because the generator works on the other two.
 */
#include "colour/conversion.h"

#include "colour/apply_net_to_img.h"
#include "colour/output_file.h"
#include "colour/picture_input.h"
#include "colour/utils.h"
#include "net/host_window.h"
#include "net/net_generator.h"

#include <opencv2/core.hpp>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <new>

namespace vemora {

namespace {

// Gives the first reason the folder cannot take files, or an empty string; a symbolic link is
// judged by what it points to.
std::string folder_problem(const std::string &folder)
{
    const std::string shown = folder.empty() ? std::string(".") : folder;
    std::error_code ec;
    const auto status = std::filesystem::status(shown, ec);
    if (ec || !std::filesystem::exists(status))
        return "The output folder \"" + shown + "\" does not exist.";
    if (!std::filesystem::is_directory(status))
        return "The output folder \"" + shown + "\" is not a folder.";
    // Creating a file in a directory takes both write and search permission.
    if (::access(shown.c_str(), W_OK | X_OK) != 0)
        return "The output folder \"" + shown + "\" cannot be written to.";
    return {};
}

std::string parent_folder(const std::string &path)
{
    // "out/a.png" gives "out"; a bare "a.png" gives an empty string, which folder_problem reads as
    // the working directory.
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace

std::string net_path_for(const std::string &output_dir, const std::string &stem)
{
    return join_path(output_dir, stem + "_net.png");
}

std::string color_path_for(const std::string &output_dir, const std::string &stem)
{
    return join_path(output_dir, stem + "_color_output.png");
}

NetParameters net_parameters_for(const ConversionRequest &request, ImageSize size)
{
    NetParameters params = request.net;
    // A picture 1920 wide and 1080 high gets the centre (960, 540) and, below, a detail size of
    // 1080 / 10 = 108; both divisions drop the remainder.
    if (request.center_in_middle)
        params.center = {size.width / 2, size.height / 2};
    if (request.detail_from_size)
        params.det_area_size = std::min(size.width, size.height) / 10;
    return params;
}

ConversionOutcome convert_picture(const ConversionRequest &request, HostWindow &host)
{
    ConversionOutcome outcome;
    const DecodedPicture picture = decode_picture(request.image_path);
    if (!picture.error.empty()) {
        outcome.error = picture.error;
        return outcome;
    }
    const cv::Mat &image = picture.image;
    const ImageSize size{image.rows, image.cols};

    const NetParameters params = net_parameters_for(request, size);
    // The first problem found is kept and the later checks are skipped; they all come before the
    // first output file is opened.
    outcome.error = validate_net_parameters(size, params);
    if (outcome.error.empty())
        outcome.error = folder_problem(request.output_dir);
    if (outcome.error.empty() && !request.fixed_copy_path.empty())
        outcome.error = folder_problem(parent_folder(request.fixed_copy_path));
    if (!outcome.error.empty())
        return outcome;

    const std::string stem = file_stem(request.image_path);
    outcome.net_path = net_path_for(request.output_dir, stem);
    outcome.color_path = color_path_for(request.output_dir, stem);
    outcome.svg_path = svg_path_for(request.output_dir, stem);

    try {
        host.set_net_progress(0);
        Net net(size);
        configure_net(net, params);
        net.createNet(host);
        host.process_events();
        host.set_net_progress(100);

        vemoraImageGenerator generator(image, net);
        generator.output_dir = request.output_dir;
        generator.input_filename_wo_ext = stem;
        generator.type_color_application = request.color_mode;
        generator.fixed_copy_path = request.fixed_copy_path;
        generator.random_seed = request.seed;
        // Painting writes nothing; the colour PNG then encodes on one core
        // while the net PNG encodes on the other, and the files still appear
        // in their order.
        generator.paint_blocks();
        // Each file is committed on its own, so a failure during colouring leaves this PNG in
        // place although the outcome carries an error.
        write_file_atomically(outcome.net_path, encode_png(net.netImg));

        host.set_color_progress(0);
        generator.apply_color_to_net(host);
        host.process_events();
        host.set_color_progress(100);

        write_file_atomically(outcome.color_path, generator.encoded_color_output());
    } catch (const OutputError &e) {
        // encode_png throws this type too, so a failed encoding ends here as well.
        outcome.error = e.what();
        return outcome;
    } catch (const std::bad_alloc &) {
        // A picture near the pixel ceiling needs gigabytes; say so instead
        // of ending the program (and a batch with it).
        outcome.error = "There is not enough memory to convert \"" + request.image_path + "\".";
        return outcome;
    } catch (const cv::Exception &e) {
        // err is the bare description, without the source location that what() adds.
        outcome.error = "The conversion of \"" + request.image_path + "\" failed: " + e.err;
        return outcome;
    }

    // The files are written by now, so waiting for the user to close the windows or press a key
    // delays no output.
    if (host.show_result()) {
        display_img("Input", image);
        wait_for_result_windows({"colorOutput", "Input"});
    }
    return outcome;
}

} // namespace vemora
