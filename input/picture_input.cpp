// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/picture_input.h"

#include "alpha_decode.h"
#include "file_handle.h"
#include "jpeg_eighth.h"
#include "picture_jpeg_check.h"
#include "reduced_cache.h"
#include "png_chunks.h"
#include "still_readers.h"

#include "util/fan_out.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>

namespace vemora {

namespace {

Problem unreadable(const std::string &path) { return {ProblemCode::Undecodable, {path}}; }

// Where a chain of symbolic links ends, as a path from here.
std::string link_end(std::filesystem::path at)
{
    std::error_code ec;
    for (int hop = 0; hop < 40 && std::filesystem::is_symlink(std::filesystem::symlink_status(at, ec)); ++hop)
        at = at.parent_path() / std::filesystem::read_symlink(at, ec);
    return at.native();
}

std::optional<Problem> file_problem_of(const std::string &path)
{
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        // A link that leads nowhere is there to be seen: say where it leads.
        std::error_code linkEc;
        if (status.type() == std::filesystem::file_type::not_found
            && std::filesystem::is_symlink(std::filesystem::symlink_status(path, linkEc)))
            return Problem{ProblemCode::LinkToNothing, {path, link_end(path)}};
        return Problem{ProblemCode::PictureMissing, {path}};
    }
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
    if (std::optional<Problem> problem = input_file_problem(path))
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

DecodedPicture decode_file(const std::string &path, bool keepAlpha = false)
{
    if (std::optional<Problem> problem = look_at_file(path).problem)
        return *std::move(problem);
    if (std::optional<DecodedPicture> own = decode_own_still_file(path, keepAlpha))
        return *std::move(own);
    // OpenCV reads from the file itself, only as far as decoding needs.
    const auto colour = [&path] { return cv::imread(path, cv::IMREAD_COLOR); };
    if (keepAlpha && declares_alpha(path)) {
        DecodedPicture unchanged = decode_with(path, [&path] { return cv::imread(path, cv::IMREAD_UNCHANGED); });
        if (!unchanged)
            return unchanged;
        DecodedPicture upright = may_be_turned(path) ? decode_with(path, colour) : DecodedPicture(cv::Mat());
        if (!upright)
            return upright;
        if (std::optional<cv::Mat> bgra = upright_bgra(unchanged.value(), upright.value()))
            return *std::move(bgra);
        if (!upright.value().empty())
            return upright;
    }
    return decode_with(path, colour);
}

// A JPEG's bytes decoded as decode_file decodes them: on damaged data
// libjpeg's pixels depend on how many bytes each read hands it, and
// OpenCV hands a file over in small reads but bytes in memory all at once.
// Nothing where the system gives no file in memory to name.
std::optional<DecodedPicture> decode_jpeg_bytes_as_file(const std::vector<unsigned char> &bytes,
                                                        const std::string &path)
{
    struct MemoryFile {
        int fd = ::memfd_create("vemora picture", MFD_CLOEXEC);
        ~MemoryFile()
        {
            if (fd >= 0)
                ::close(fd);
        }
    } file;
    const std::string name = "/proc/self/fd/" + std::to_string(file.fd);
    if (file.fd < 0 || ::access(name.c_str(), R_OK) != 0)
        return std::nullopt;
    for (std::size_t written = 0; written < bytes.size();) {
        const ssize_t step = ::write(file.fd, bytes.data() + written, bytes.size() - written);
        if (step <= 0)
            return DecodedPicture(Problem{ProblemCode::NoMemoryToRead, {path}});
        written += static_cast<std::size_t>(step);
    }
    return decode_with(path, [&name] { return cv::imread(name, cv::IMREAD_COLOR); });
}

DecodedPicture decode_in_memory(const std::vector<unsigned char> &bytes, const std::string &path)
{
    if (bytes.empty())
        return Problem{ProblemCode::FileEmpty, {path}};
    if (std::optional<DecodedPicture> own = decode_own_still(bytes.data(), bytes.size(), path))
        return *std::move(own);
    // Read-only, so the cast leaves the bytes as they are.
    const FileHandle file(::fmemopen(const_cast<unsigned char *>(bytes.data()), bytes.size(), "rb"));
    if (!file)
        return Problem{ProblemCode::NoMemoryToRead, {path}};
    if (std::optional<Problem> problem = jpeg_problem(file.get(), path))
        return *std::move(problem);
    if (std::optional<Problem> problem = png_problem(file.get(), path))
        return *std::move(problem);
    if (starts_like_jpeg(file.get()))
        if (std::optional<DecodedPicture> decoded = decode_jpeg_bytes_as_file(bytes, path))
            return *std::move(decoded);
    return decode_with(path, [&bytes] { return cv::imdecode(bytes, cv::IMREAD_COLOR); });
}

// How far the copy for a screen shrinks a picture of w x h pixels: fitted
// into the box either way round, but keeping at least min_pixels; never up.
double screen_scale(double w, double h, cv::Size box, double min_pixels)
{
    const double boxLong = std::max(box.width, box.height), boxShort = std::min(box.width, box.height);
    double scale = std::min(boxLong / std::max(w, h), boxShort / std::min(w, h));
    if (min_pixels > 0)
        scale = std::max(scale, std::sqrt(min_pixels / (w * h)));
    return std::clamp(scale, 0.0, 1.0);
}

std::int64_t reduced_side(std::int64_t side, int reduction) { return (side + reduction - 1) / reduction; }

// The coarsest reduction libjpeg decodes at that still gives the scale. The
// reduced sides must also tell which way round the orientation tag turned
// the picture, so a nearly square picture may take a finer one.
int jpeg_reduction(std::int64_t w, std::int64_t h, double scale)
{
    int reduction = 8;
    while (reduction > 1
           && (1.0 / reduction < scale || (w != h && reduced_side(w, reduction) == reduced_side(h, reduction))))
        reduction /= 2;
    return reduction;
}

int reduced_flag(int reduction)
{
    switch (reduction) {
    case 2: return cv::IMREAD_REDUCED_COLOR_2;
    case 4: return cv::IMREAD_REDUCED_COLOR_4;
    default: return cv::IMREAD_REDUCED_COLOR_8;
    }
}

ScreenCopy shrunk_for_screen(cv::Mat image, cv::Size full, double scale)
{
    const cv::Size size(std::max(1, static_cast<int>(std::lround(full.width * scale))),
                        std::max(1, static_cast<int>(std::lround(full.height * scale))));
    if (image.cols > size.width || image.rows > size.height) {
        cv::Mat scaled;
        cv::resize(image, scaled, size, 0, 0, cv::INTER_AREA);
        image = scaled;
    }
    return {image, full};
}

Result<ScreenCopy> whole_copy(const std::string &path, cv::Size box, double min_pixels)
{
    std::optional<DecodedPicture> own = decode_own_still_file(path);
    DecodedPicture whole = own ? *std::move(own)
                               : decode_with(path, [&path] { return cv::imread(path, cv::IMREAD_COLOR); });
    if (!whole)
        return whole.problem();
    const cv::Mat &image = whole.value();
    return shrunk_for_screen(image, image.size(), screen_scale(image.cols, image.rows, box, min_pixels));
}

// What a reduced decode is for: a copy to show, which the window looks at
// again (Auto), or a look once.
enum class Look { Again, Once };

// A JPEG decoded at a reduction, its end marker checked; a copy to show is
// kept for a second look while the file stays as it is.
DecodedPicture checked_reduced_decode(const std::string &path, std::FILE *file, const JpegHeader &header, int reduction,
                                      Look look, unsigned readers)
{
    const std::optional<FileIdentity> identity = identity_of(file);
    if (identity)
        if (std::optional<cv::Mat> picture = kept_reduction(path, *identity, reduction))
            return *std::move(picture);
    std::optional<DecodedPicture> reduced;
    JpegEnding ending = JpegEnding::Malformed;
    // At an eighth, one or two threads read the data, then the end marker is looked for.
    if (reduction == 8) {
        if (std::optional<cv::Mat> eighth = decode_jpeg_eighth(path, readers)) {
            reduced = DecodedPicture(*std::move(eighth));
            ending = find_jpeg_end(file, header);
        }
    }
    // Else both read the whole file: the end marker is looked for while the picture decodes.
    if (!reduced) {
        const int flag = reduced_flag(reduction);
        std::atomic<int> next{0};
        fan_out(2, [&](unsigned) {
            for (int piece = next++; piece < 2; piece = next++) {
                if (piece == 0)
                    reduced = decode_with(path, [&path, flag] { return cv::imread(path, flag); });
                else
                    ending = find_jpeg_end(file, header);
            }
        });
    }
    if (ending == JpegEnding::CutOff)
        return Problem{ProblemCode::JpegCutOff, {path}};
    if (ending == JpegEnding::Malformed)
        return unreadable(path);
    if (*reduced && identity && look == Look::Again)
        keep_reduction(path, *identity, reduction, reduced->value());
    return *std::move(reduced);
}

// A JPEG decoded at the coarsest reduction that keeps the box's scale and
// min_pixels, not shrunk further, with its full size; or nothing when the
// reduced sides do not tell that size (the whole decode then settles it).
std::optional<Result<ScreenCopy>> reduced_jpeg_copy(const std::string &path, std::FILE *file, const JpegHeader &header,
                                                    cv::Size box, double min_pixels, Look look, unsigned readers)
{
    const double w = static_cast<double>(header.width), h = static_cast<double>(header.height);
    const int reduction = jpeg_reduction(header.width, header.height, screen_scale(w, h, box, min_pixels));
    if (reduction == 1)
        return std::nullopt;
    const DecodedPicture reduced = checked_reduced_decode(path, file, header, reduction, look, readers);
    if (!reduced)
        return Result<ScreenCopy>(reduced.problem());
    const cv::Mat &image = reduced.value();
    const std::int64_t rw = reduced_side(header.width, reduction), rh = reduced_side(header.height, reduction);
    const int width = static_cast<int>(header.width), height = static_cast<int>(header.height);
    // The orientation tag, applied by the decoder, may have turned the picture.
    if (image.cols == rw && image.rows == rh)
        return Result<ScreenCopy>(ScreenCopy{image, cv::Size(width, height)});
    if (image.cols == rh && image.rows == rw)
        return Result<ScreenCopy>(ScreenCopy{image, cv::Size(height, width)});
    return std::nullopt;
}

Result<ScreenCopy> screen_copy_of_file(const std::string &path, cv::Size box, double min_pixels)
{
    if (std::optional<Problem> problem = input_file_problem(path))
        return *std::move(problem);
    const FileHandle file(std::fopen(path.c_str(), "rb"));
    struct stat info {};
    if (!file || ::fstat(::fileno(file.get()), &info) != 0)
        return Problem{ProblemCode::CannotOpen, {path}};
    if (info.st_size == 0)
        return Problem{ProblemCode::FileEmpty, {path}};
    if (starts_like_jpeg(file.get())) {
        const JpegHeader header = read_jpeg_header(file.get());
        if (header.pixels() > pixel_ceiling())
            return too_many_pixels(path);
        if (header.ending == JpegEnding::Whole && header.width > 0 && header.height > 0) {
            if (std::optional<Result<ScreenCopy>> copy
                = reduced_jpeg_copy(path, file.get(), header, box, min_pixels, Look::Again, 2)) {
                if (!*copy)
                    return *std::move(copy);
                const ScreenCopy &reduced = copy->value();
                const cv::Size full = reduced.full;
                return shrunk_for_screen(reduced.image, full, screen_scale(full.width, full.height, box, min_pixels));
            }
        }
        std::rewind(file.get());
    }
    if (std::optional<Problem> problem = jpeg_problem(file.get(), path))
        return *std::move(problem);
    if (std::optional<Problem> problem = png_problem(file.get(), path))
        return *std::move(problem);
    return whole_copy(path, box, min_pixels);
}

// A JPEG's reduced decode of at least that many pixels, or nothing for any
// other file, one the decoders refuse, or one too small to reduce: the
// caller's whole decode then settles it, and says why.
std::optional<ScreenCopy> reduced_jpeg(const std::string &path, std::int64_t at_least, unsigned readers)
{
    if (input_file_problem(path))
        return std::nullopt;
    const FileHandle file(std::fopen(path.c_str(), "rb"));
    if (!file || !starts_like_jpeg(file.get()))
        return std::nullopt;
    const JpegHeader header = read_jpeg_header(file.get());
    if (header.pixels() > pixel_ceiling() || header.ending != JpegEnding::Whole || header.width <= 0
        || header.height <= 0)
        return std::nullopt;
    // A box of one pixel: the reduction is set by at_least alone.
    const std::optional<Result<ScreenCopy>> copy =
        reduced_jpeg_copy(path, file.get(), header, cv::Size(1, 1), static_cast<double>(at_least), Look::Once, readers);
    if (!copy || !*copy)
        return std::nullopt;
    return copy->value();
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

std::optional<Problem> input_file_problem(const std::string &path) { return file_problem_of(path); }

DecodedPicture decode_picture(const std::string &path) noexcept
{
    return without_throwing(path, [&path] { return decode_file(path); });
}

DecodedPicture decode_picture_with_alpha(const std::string &path) noexcept
{
    return without_throwing(path, [&path] { return decode_file(path, true); });
}

bool picture_declares_alpha(const std::string &path) noexcept
{
    try {
        return declares_alpha(path) || own_still_declares_alpha(path);
    } catch (...) {
        return false;
    }
}

DecodedPicture decode_picture_bytes(const std::vector<unsigned char> &bytes, const std::string &path) noexcept
{
    return without_throwing(path, [&] { return decode_in_memory(bytes, path); });
}

Result<ScreenCopy> decode_screen_copy(const std::string &path, cv::Size box, double min_pixels) noexcept
{
    try {
        return screen_copy_of_file(path, box, min_pixels);
    } catch (const std::bad_alloc &) {
        return Problem{ProblemCode::NoMemoryToRead, {path}};
    } catch (...) {
        return unreadable(path);
    }
}

Result<ScreenCopy> decode_screen_copy_with_alpha(const std::string &path, cv::Size box, double min_pixels) noexcept
{
    if (!picture_declares_alpha(path))
        return decode_screen_copy(path, box, min_pixels);
    try {
        DecodedPicture whole = decode_picture_with_alpha(path);
        if (!whole)
            return whole.problem();
        cv::Mat image = std::move(whole.value());
        if (image.channels() == 4) {
            // Shrunk weighed by alpha, so that the colours of hidden pixels do
            // not bleed into the edges of what shows.
            cv::Mat premultiplied;
            cv::cvtColor(image, premultiplied, cv::COLOR_RGBA2mRGBA);
            image = std::move(premultiplied);
        }
        const cv::Size full = image.size();
        return shrunk_for_screen(std::move(image), full, screen_scale(full.width, full.height, box, min_pixels));
    } catch (const std::bad_alloc &) {
        return Problem{ProblemCode::NoMemoryToRead, {path}};
    } catch (...) {
        return unreadable(path);
    }
}

std::optional<ScreenCopy> decode_reduced_jpeg(const std::string &path, std::int64_t at_least, unsigned readers) noexcept
{
    try {
        return reduced_jpeg(path, at_least, readers);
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
