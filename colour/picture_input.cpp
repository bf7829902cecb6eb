/*
 * Reads a picture file into memory and turns each failure into a sentence for the user.
 * decode_picture first sets the pixel limit, then rules out paths that are not plain files, and
 * only then lets OpenCV decode; its result holds either an image or an error text. file_stem
 * supplies the base name for output files.
 */
#include "colour/picture_input.h"

#include <opencv2/core/utils/logger.hpp>
#include <opencv2/imgcodecs.hpp>

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace vemora {

namespace {

std::string quoted(const std::string &path) { return "\"" + path + "\""; }

std::string file_problem(const std::string &path)
{
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status))
        return "The picture " + quoted(path) + " does not exist.";
    if (std::filesystem::is_directory(status))
        return quoted(path) + " is a folder, not a picture.";
    // Opening a named pipe, for one, could block until something writes to it.
    if (!std::filesystem::is_regular_file(status))
        return quoted(path) + " is not a regular file.";
    return {};
}

} // namespace

void install_pixel_ceiling()
{
    static std::once_flag once;
    // Changing the environment is not thread-safe against readers, so repeated or simultaneous
    // calls do it once; the final 1 replaces a value the user had set.
    std::call_once(once, [] {
        ::setenv("OPENCV_IO_MAX_IMAGE_PIXELS", std::to_string(kPixelCeiling).c_str(), 1);
        // Decoder complaints go to our own messages, not to the terminal.
        cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_ERROR);
    });
}

DecodedPicture decode_picture(const std::string &path)
{
    install_pixel_ceiling();
    if (std::string problem = file_problem(path); !problem.empty())
        return {{}, problem};

    DecodedPicture result;
    try {
        // IMREAD_COLOR yields three channels in BGR order whatever the file holds, so grey
        // pictures are expanded and transparency is dropped.
        result.image = cv::imread(path, cv::IMREAD_COLOR);
    } catch (const cv::Exception &e) {
        // OpenCV throws when the header names more pixels than the ceiling.
        if (e.err.find("CV_IO_MAX_IMAGE_PIXELS") != std::string::npos)
            return {{}, "The picture " + quoted(path) + " has more than 933,120,000 pixels, the most this program converts."};
        return {{}, "The picture " + quoted(path) + " could not be decoded: " + e.err};
    }
    // imread reports an unreadable file by returning an empty image, not by throwing.
    if (result.image.empty())
        result.error = "The file " + quoted(path) + " could not be read as a picture: it is not an image, is cut off, or its format is not supported.";
    return result;
}

std::string file_stem(const std::string &path)
{
    // The folder goes first, so a dot in its name does not count: "a.b/photo" gives "photo", and
    // "a/photo.old.png" gives "photo.old".
    const std::size_t slash = path.find_last_of('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = base.find_last_of('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}

} // namespace vemora
