#include "input/picture_input.h"

#include "file_handle.h"
#include "picture_jpeg_check.h"

#include <opencv2/imgcodecs.hpp>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>

namespace vemora {

namespace {

std::string quoted(const std::string &path) { return "\"" + path + "\""; }

std::string unreadable(const std::string &path)
{
    return "The file " + quoted(path)
           + " could not be read as a picture: it is not an image, is cut off, or its format is not supported.";
}

std::string cannot_open(const std::string &path)
{
    return "The file " + quoted(path) + " could not be opened for reading.";
}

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

bool starts_like_jpeg(std::FILE *file)
{
    unsigned char magic[2] = {0, 0};
    const bool jpeg = std::fread(magic, 1, 2, file) == 2 && magic[0] == 0xFF && magic[1] == 0xD8;
    std::rewind(file);
    return jpeg;
}

// Everything that stops a JPEG from being decoded, found from its header and
// its end alone; empty for other formats.
std::string jpeg_problem(std::FILE *file, const std::string &path)
{
    if (!starts_like_jpeg(file))
        return {};
    const JpegHeader header = read_jpeg_header(file);
    if (header.pixels() > pixel_ceiling())
        return too_many_pixels_message(path);
    const JpegEnding ending = header.ending == JpegEnding::Whole ? find_jpeg_end(file, header) : header.ending;
    switch (ending) {
    case JpegEnding::Whole:
        return {};
    case JpegEnding::CutOff:
        return "The JPEG picture " + quoted(path) + " is cut off: its end is missing.";
    case JpegEnding::Malformed:
        break;
    }
    return unreadable(path);
}

// Runs one decode, turning the decoders' refusals into messages.
template <typename Decode>
DecodedPicture decode_with(const std::string &path, Decode decode)
{
    install_pixel_ceiling();
    DecodedPicture result;
    try {
        result.image = decode();
    } catch (const cv::Exception &e) {
        // The decoders throw when the header names more pixels than their limit.
        if (e.err.find("CV_IO_MAX_IMAGE_PIXELS") != std::string::npos)
            return {{}, too_many_pixels_message(path)};
        return {{}, unreadable(path)};
    }
    if (result.image.empty())
        return {{}, unreadable(path)};
    // A process started without OpenCV's limit in its environment decodes up
    // to OpenCV's default; the ceiling holds all the same.
    if (static_cast<std::int64_t>(result.image.total()) > pixel_ceiling())
        return {{}, too_many_pixels_message(path)};
    return result;
}

DecodedPicture decode_file(const std::string &path)
{
    if (std::string problem = file_problem(path); !problem.empty())
        return {{}, problem};
    const FileHandle file(std::fopen(path.c_str(), "rb"));
    struct stat info {};
    if (!file || ::fstat(::fileno(file.get()), &info) != 0)
        return {{}, cannot_open(path)};
    if (info.st_size == 0)
        return {{}, "The file " + quoted(path) + " is empty."};
    if (std::string problem = jpeg_problem(file.get(), path); !problem.empty())
        return {{}, problem};
    // OpenCV reads from the file itself, only as far as decoding needs.
    return decode_with(path, [&path] { return cv::imread(path, cv::IMREAD_COLOR); });
}

DecodedPicture decode_in_memory(const std::vector<unsigned char> &bytes, const std::string &path)
{
    if (bytes.empty())
        return {{}, "The file " + quoted(path) + " is empty."};
    // Read-only, so the cast leaves the bytes as they are.
    const FileHandle file(::fmemopen(const_cast<unsigned char *>(bytes.data()), bytes.size(), "rb"));
    if (!file)
        return {{}, "There is not enough memory to read the picture " + quoted(path) + "."};
    if (std::string problem = jpeg_problem(file.get(), path); !problem.empty())
        return {{}, problem};
    return decode_with(path, [&bytes] { return cv::imdecode(bytes, cv::IMREAD_COLOR); });
}

// The one place decoding failures of any kind become messages.
template <typename Decode>
DecodedPicture without_throwing(const std::string &path, Decode decode) noexcept
{
    try {
        return decode();
    } catch (const std::bad_alloc &) {
        return {{}, "There is not enough memory to read the picture " + quoted(path) + "."};
    } catch (...) {
        return {{}, unreadable(path)};
    }
}

} // namespace

DecodedPicture decode_picture(const std::string &path) noexcept
{
    return without_throwing(path, [&path] { return decode_file(path); });
}

DecodedPicture decode_picture_bytes(const std::vector<unsigned char> &bytes, const std::string &path) noexcept
{
    return without_throwing(path, [&] { return decode_in_memory(bytes, path); });
}

std::string file_stem(const std::string &path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = base.find_last_of('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}

} // namespace vemora
