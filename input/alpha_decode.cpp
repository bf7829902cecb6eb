// SPDX-License-Identifier: GPL-3.0-or-later
#include "alpha_decode.h"

#include "file_handle.h"
#include "png_chunks.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdint>
#include <cstring>

namespace vemora {

namespace {

std::uint32_t big_endian(const unsigned char *p)
{
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

std::uint32_t little_endian(const unsigned char *p)
{
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

// The chunks before the first IDAT, by their lengths; a broken walk
// declares nothing (the decoders then say what is wrong).
bool png_declares_alpha(std::FILE *file)
{
    unsigned char head[8 + 8 + 13];
    if (std::fread(head, 1, sizeof head, file) != sizeof head || std::memcmp(head + 12, "IHDR", 4) != 0)
        return false;
    if (head[16 + 9] & 4) // colour type with alpha
        return true;
    long at = 8 + 8 + 13 + 4;
    // A few hundred chunks before the pixels are plenty for any real file.
    for (int chunks = 0; chunks < 512; ++chunks) {
        unsigned char chunk[8];
        if (std::fseek(file, at, SEEK_SET) != 0 || std::fread(chunk, 1, 8, file) != 8)
            return false;
        if (std::memcmp(chunk + 4, "tRNS", 4) == 0)
            return true;
        if (std::memcmp(chunk + 4, "IDAT", 4) == 0 || std::memcmp(chunk + 4, "IEND", 4) == 0)
            return false;
        const std::uint32_t length = big_endian(chunk);
        if (length > 0x7FFFFFFFu)
            return false;
        at += 12 + static_cast<long>(length);
    }
    return false;
}

// RIFF, its size, WEBP, then the first chunk: VP8X with its alpha flag,
// or VP8L with the header's alpha hint; a lossy VP8 alone has none.
bool webp_declares_alpha(const unsigned char *head, std::size_t got)
{
    if (got < 30 || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WEBP", 4) != 0)
        return false;
    if (std::memcmp(head + 12, "VP8X", 4) == 0)
        return (head[20] & 0x10) != 0;
    if (std::memcmp(head + 12, "VP8L", 4) == 0 && head[20] == 0x2F)
        return ((little_endian(head + 21) >> 28) & 1) != 0;
    return false;
}

// 16 bits a sample cut to their high byte, as the decoders' 8-bit reading does.
cv::Mat eight_bits(const cv::Mat &picture)
{
    if (picture.depth() == CV_8U)
        return picture;
    cv::Mat high(picture.size(), CV_MAKETYPE(CV_8U, picture.channels()));
    for (int y = 0; y < picture.rows; ++y) {
        const std::uint16_t *in = picture.ptr<std::uint16_t>(y);
        std::uint8_t *out = high.ptr<std::uint8_t>(y);
        for (std::size_t i = 0; i < static_cast<std::size_t>(picture.cols) * picture.channels(); ++i)
            out[i] = static_cast<std::uint8_t>(in[i] >> 8);
    }
    return high;
}

// The eight turns and mirrors an EXIF orientation may ask for.
cv::Mat turned(const cv::Mat &picture, int turn)
{
    cv::Mat out;
    switch (turn) {
    case 0: return picture;
    case 1: cv::flip(picture, out, 1); break;
    case 2: cv::rotate(picture, out, cv::ROTATE_180); break;
    case 3: cv::flip(picture, out, 0); break;
    case 4: cv::transpose(picture, out); break;
    case 5: cv::rotate(picture, out, cv::ROTATE_90_CLOCKWISE); break;
    case 6: cv::transpose(picture, out), cv::rotate(out, out, cv::ROTATE_180); break;
    default: cv::rotate(picture, out, cv::ROTATE_90_COUNTERCLOCKWISE); break;
    }
    return out;
}

} // namespace

bool declares_alpha(const std::string &path)
{
    // A FIFO under a picture's name must not hold the run.
    const FileHandle file = open_regular_file(path);
    if (!file)
        return false;
    unsigned char head[32] = {};
    const std::size_t got = std::fread(head, 1, sizeof head, file.get());
    std::rewind(file.get());
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (got >= 8 && std::memcmp(head, kPng, 8) == 0)
        return png_declares_alpha(file.get());
    return webp_declares_alpha(head, got);
}

bool may_be_turned(const std::string &path)
{
    const FileHandle file = open_regular_file(path);
    return file && walk_png_chunks(file.get()).has_exif;
}

std::optional<cv::Mat> upright_bgra(const cv::Mat &unchanged, const cv::Mat &upright)
{
    if (unchanged.channels() != 4 || (unchanged.depth() != CV_8U && unchanged.depth() != CV_16U))
        return std::nullopt;
    const cv::Mat bgra = eight_bits(unchanged);
    if (upright.empty())
        return bgra;
    for (int turn = 0; turn < 8; ++turn) {
        cv::Mat candidate = turned(bgra, turn);
        if (candidate.size() != upright.size())
            continue;
        cv::Mat bgr;
        cv::cvtColor(candidate, bgr, cv::COLOR_BGRA2BGR);
        if (cv::norm(bgr, upright, cv::NORM_INF) == 0)
            return candidate;
    }
    return std::nullopt;
}

} // namespace vemora
