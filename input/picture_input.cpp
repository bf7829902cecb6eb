// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/picture_input.h"

#include "file_handle.h"
#include "picture_jpeg_check.h"
#include "png_chunks.h"

#include <opencv2/imgcodecs.hpp>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>

namespace vemora {

namespace {

Problem unreadable(const std::string &path) { return {ProblemCode::Undecodable, {path}}; }

std::optional<Problem> file_problem(const std::string &path)
{
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status))
        return Problem{ProblemCode::PictureMissing, {path}};
    if (std::filesystem::is_directory(status))
        return Problem{ProblemCode::PathIsFolder, {path}};
    if (!std::filesystem::is_regular_file(status))
        return Problem{ProblemCode::NotRegularFile, {path}};
    return std::nullopt;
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
std::optional<Problem> jpeg_problem(std::FILE *file, const std::string &path)
{
    if (!starts_like_jpeg(file))
        return std::nullopt;
    const JpegHeader header = read_jpeg_header(file);
    if (header.pixels() > pixel_ceiling())
        return too_many_pixels(path);
    const JpegEnding ending = header.ending == JpegEnding::Whole ? find_jpeg_end(file, header) : header.ending;
    switch (ending) {
    case JpegEnding::Whole:
        return std::nullopt;
    case JpegEnding::CutOff:
        return Problem{ProblemCode::JpegCutOff, {path}};
    case JpegEnding::Malformed:
        break;
    }
    return unreadable(path);
}

// A PNG whose pixel data cannot hold the rows its header claims, found from
// its chunks' lengths before the decoder sets aside memory for the claim.
std::optional<Problem> png_problem(std::FILE *file, const std::string &path)
{
    const PngChunks chunks = walk_png_chunks(file);
    if (!chunks.png)
        return std::nullopt;
    // A claim past the ceiling is refused for that, whatever data follows.
    if (static_cast<std::int64_t>(std::uint64_t{chunks.width} * chunks.height) > pixel_ceiling())
        return too_many_pixels(path);
    if (!chunks.data_can_hold_rows())
        return unreadable(path);
    return std::nullopt;
}

// Runs one decode, turning the decoders' refusals into messages.
template <typename Decode>
DecodedPicture decode_with(const std::string &path, Decode decode)
{
    install_pixel_ceiling();
    cv::Mat image;
    try {
        image = decode();
    } catch (const cv::Exception &e) {
        // The decoders throw when the header names more pixels than their limit.
        if (e.err.find("CV_IO_MAX_IMAGE_PIXELS") != std::string::npos)
            return too_many_pixels(path);
        return unreadable(path);
    }
    if (image.empty())
        return unreadable(path);
    // A process started without OpenCV's limit in its environment decodes up
    // to OpenCV's default; the ceiling holds all the same.
    if (static_cast<std::int64_t>(image.total()) > pixel_ceiling())
        return too_many_pixels(path);
    return image;
}

// What the file checks made before decoding found: a refusal, or for a
// JPEG its frame header.
struct FileLook {
    std::optional<Problem> problem;
    std::optional<JpegHeader> jpeg;
};

FileLook look_at_file(const std::string &path)
{
    if (std::optional<Problem> problem = file_problem(path))
        return {std::move(problem), std::nullopt};
    const FileHandle file(std::fopen(path.c_str(), "rb"));
    struct stat info {};
    if (!file || ::fstat(::fileno(file.get()), &info) != 0)
        return {Problem{ProblemCode::CannotOpen, {path}}, std::nullopt};
    if (info.st_size == 0)
        return {Problem{ProblemCode::FileEmpty, {path}}, std::nullopt};
    if (std::optional<Problem> problem = jpeg_problem(file.get(), path))
        return {std::move(problem), std::nullopt};
    if (std::optional<Problem> problem = png_problem(file.get(), path))
        return {std::move(problem), std::nullopt};
    std::rewind(file.get());
    if (!starts_like_jpeg(file.get()))
        return {};
    return {std::nullopt, read_jpeg_header(file.get())};
}

DecodedPicture decode_file(const std::string &path)
{
    if (std::optional<Problem> problem = look_at_file(path).problem)
        return *std::move(problem);
    // OpenCV reads from the file itself, only as far as decoding needs.
    return decode_with(path, [&path] { return cv::imread(path, cv::IMREAD_COLOR); });
}

struct Reduction {
    int denominator;
    int flag;
};

// The decoder's own reductions, smallest first.
constexpr Reduction kReductions[] = {
    {8, cv::IMREAD_REDUCED_COLOR_8}, {4, cv::IMREAD_REDUCED_COLOR_4}, {2, cv::IMREAD_REDUCED_COLOR_2}};

int reduced_side(std::int64_t side, int denominator)
{
    return static_cast<int>((side + denominator - 1) / denominator); // libjpeg rounds up
}

std::optional<ReducedPicture> reduced_jpeg(const std::string &path, std::int64_t at_least)
{
    const FileLook look = look_at_file(path);
    if (look.problem || !look.jpeg)
        return std::nullopt;
    const std::int64_t width = look.jpeg->width, height = look.jpeg->height;
    for (const Reduction &reduction : kReductions) {
        const std::int64_t d = reduction.denominator;
        if (width * height < d * d * at_least)
            continue;
        DecodedPicture decoded = decode_with(path, [&] { return cv::imread(path, reduction.flag); });
        if (!decoded)
            return std::nullopt;
        // The orientation tag turns the picture or leaves it, which the
        // reduced sides tell, unless rounding up made them alike.
        const cv::Size stored(reduced_side(width, reduction.denominator), reduced_side(height, reduction.denominator));
        const cv::Size turned(stored.height, stored.width);
        const cv::Size got = decoded.value().size();
        if (width != height && stored == turned)
            return std::nullopt;
        if (got == stored)
            return ReducedPicture{decoded.value(), cv::Size(static_cast<int>(width), static_cast<int>(height))};
        if (got == turned)
            return ReducedPicture{decoded.value(), cv::Size(static_cast<int>(height), static_cast<int>(width))};
        return std::nullopt;
    }
    return std::nullopt;
}

DecodedPicture decode_in_memory(const std::vector<unsigned char> &bytes, const std::string &path)
{
    if (bytes.empty())
        return Problem{ProblemCode::FileEmpty, {path}};
    // Read-only, so the cast leaves the bytes as they are.
    const FileHandle file(::fmemopen(const_cast<unsigned char *>(bytes.data()), bytes.size(), "rb"));
    if (!file)
        return Problem{ProblemCode::NoMemoryToRead, {path}};
    if (std::optional<Problem> problem = jpeg_problem(file.get(), path))
        return *std::move(problem);
    if (std::optional<Problem> problem = png_problem(file.get(), path))
        return *std::move(problem);
    return decode_with(path, [&bytes] { return cv::imdecode(bytes, cv::IMREAD_COLOR); });
}

// The one place decoding failures of any kind become messages.
template <typename Decode>
DecodedPicture without_throwing(const std::string &path, Decode decode) noexcept
{
    try {
        return decode();
    } catch (const std::bad_alloc &) {
        return Problem{ProblemCode::NoMemoryToRead, {path}};
    } catch (...) {
        return unreadable(path);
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

std::optional<ReducedPicture> decode_reduced_jpeg(const std::string &path, std::int64_t at_least) noexcept
{
    try {
        return reduced_jpeg(path, at_least);
    } catch (...) {
        return std::nullopt; // the whole decode says what went wrong
    }
}

std::string file_stem(const std::string &path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = base.find_last_of('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}

} // namespace vemora
