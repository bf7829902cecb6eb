#include "conversion/picture_input.h"

#include "net/number_text.h"

#include <opencv2/core/utils/logger.hpp>
#include <opencv2/imgcodecs.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace vemora {

namespace {

std::int64_t pixelCeiling = kPixelCeiling;

std::string quoted(const std::string &path) { return "\"" + path + "\""; }

std::string file_problem(const std::string &path)
{
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status))
        return "The picture " + quoted(path) + " does not exist.";
    if (std::filesystem::is_directory(status))
        return quoted(path) + " is a folder, not a picture.";
    if (!std::filesystem::is_regular_file(status))
        return quoted(path) + " is not a regular file.";
    return {};
}

bool read_whole_file(const std::string &path, std::vector<unsigned char> &bytes)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const std::streamsize size = in.tellg();
    if (size < 0)
        return false;
    bytes.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    return static_cast<bool>(in.read(reinterpret_cast<char *>(bytes.data()), size));
}

std::string unreadable(const std::string &path)
{
    return "The file " + quoted(path)
           + " could not be read as a picture: it is not an image, is cut off, or its format is not supported.";
}

} // namespace

bool is_cut_off_jpeg(const std::vector<unsigned char> &bytes)
{
    const std::size_t n = bytes.size();
    if (n < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return false; // not a JPEG
    // Walk the header segments by their lengths (an embedded thumbnail has
    // an end marker of its own), then look for the end marker after the
    // first scan: a file cut off anywhere before it lacks one. JPEG decoders
    // fill a missing tail with grey and only warn, so this is the check.
    std::size_t i = 2;
    while (i + 4 <= n) {
        if (bytes[i] != 0xFF)
            return true;
        const unsigned char marker = bytes[i + 1];
        if (marker == 0xFF) {
            ++i; // fill byte
            continue;
        }
        const std::size_t length = (std::size_t{bytes[i + 2]} << 8) | bytes[i + 3];
        if (marker == 0xDA) {
            i += 2 + length;
            break;
        }
        i += 2 + length;
    }
    for (; i + 1 < n; ++i) {
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xD9)
            return false;
    }
    return true;
}

void install_pixel_ceiling(std::int64_t pixels)
{
    static std::once_flag once;
    std::call_once(once, [pixels] {
        pixelCeiling = pixels;
        ::setenv("OPENCV_IO_MAX_IMAGE_PIXELS", std::to_string(pixels).c_str(), 1);
        // Decoder complaints reach the user as our own messages instead.
        cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
    });
}

namespace {

// Runs one decode, turning the decoders' refusals into messages.
template <typename Decode>
DecodedPicture decode_with(const std::string &path, Decode decode)
{
    install_pixel_ceiling();
    DecodedPicture result;
    try {
        result.image = decode();
    } catch (const cv::Exception &e) {
        // The decoders throw when the header names more pixels than the ceiling.
        if (e.err.find("CV_IO_MAX_IMAGE_PIXELS") != std::string::npos)
            return {{}, "The picture " + quoted(path) + " has more than " + with_thousands(pixelCeiling)
                            + " pixels, the most this program converts."};
        return {{}, unreadable(path)};
    }
    if (result.image.empty())
        result.error = unreadable(path);
    return result;
}

bool starts_like_jpeg(std::ifstream &in)
{
    unsigned char magic[2] = {0, 0};
    in.read(reinterpret_cast<char *>(magic), 2);
    return in.gcount() == 2 && magic[0] == 0xFF && magic[1] == 0xD8;
}

} // namespace

DecodedPicture decode_picture(const std::string &path)
{
    if (std::string problem = file_problem(path); !problem.empty())
        return {{}, problem};
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return {{}, "The file " + quoted(path) + " could not be opened for reading."};
    if (in.tellg() == 0)
        return {{}, "The file " + quoted(path) + " is empty."};
    in.seekg(0);

    // Only a JPEG needs its bytes checked before decoding; every other kind
    // is decoded straight from the file, without a copy in memory.
    if (starts_like_jpeg(in)) {
        in.close();
        std::vector<unsigned char> bytes;
        if (!read_whole_file(path, bytes))
            return {{}, "The file " + quoted(path) + " could not be opened for reading."};
        return decode_picture_bytes(bytes, path);
    }
    in.close();
    return decode_with(path, [&path] { return cv::imread(path, cv::IMREAD_COLOR); });
}

DecodedPicture decode_picture_bytes(const std::vector<unsigned char> &bytes, const std::string &path)
{
    if (bytes.empty())
        return {{}, "The file " + quoted(path) + " is empty."};
    if (is_cut_off_jpeg(bytes))
        return {{}, "The JPEG picture " + quoted(path) + " is cut off: its end is missing."};
    return decode_with(path, [&bytes] { return cv::imdecode(bytes, cv::IMREAD_COLOR); });
}

std::string file_stem(const std::string &path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = base.find_last_of('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}

} // namespace vemora
