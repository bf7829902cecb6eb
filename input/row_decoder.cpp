// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/row_decoder.h"

#include "picture_jpeg_check.h"
#include "input/pixel_ceiling.h"
#include "row_decoder_formats.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>

namespace vemora {

namespace {

// Picks a row decoder by a file's first bytes, not its name, and gives null when none fits. Each
// check rewinds the file, because the format decoders expect it at its start. Ownership of the
// file then moves to the chosen decoder, whose size is tested before it is handed out.
bool starts_with(std::FILE *file, std::initializer_list<unsigned char> magic)
{
    unsigned char head[8] = {};
    const std::size_t got = std::fread(head, 1, magic.size(), file);
    std::rewind(file);
    return got == magic.size() && std::equal(magic.begin(), magic.end(), head);
}

// The JPEG checks the whole-picture decode makes first, passed: a cut-off
// JPEG would otherwise decode with a grey tail.
bool whole_jpeg(std::FILE *file)
{
    const JpegHeader header = read_jpeg_header(file);
    // The order matters: the search for the end marker starts where the header walk left the file.
    const bool whole = header.ending == JpegEnding::Whole && find_jpeg_end(file, header) == JpegEnding::Whole;
    std::rewind(file);
    return whole;
}

} // namespace

bool RowDecoder::decode_into(cv::Mat &image, ArrivingRows &arriving)
{
    if (read_rows(image, arriving))
        return true;
    arriving.abandon();
    return false;
}

std::unique_ptr<RowDecoder> open_row_decoder(const std::string &path)
{
    FileHandle file = open_regular_file(path);
    if (!file)
        return nullptr;
    std::unique_ptr<RowDecoder> decoder;
    if (starts_with(file.get(), {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}))
        decoder = open_png_rows(std::move(file));
    else if (starts_with(file.get(), {0xFF, 0xD8}) && whole_jpeg(file.get()))
        decoder = open_jpeg_rows(std::move(file));
    // Widened before multiplying, since 50000 x 50000 is 2.5 billion pixels, past a 32-bit int.
    if (!decoder || decoder->rows() <= 0 || decoder->cols() <= 0
        || std::int64_t{decoder->rows()} * decoder->cols() > pixel_ceiling())
        return nullptr;
    return decoder;
}

} // namespace vemora
