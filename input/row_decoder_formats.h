// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "file_handle.h"
#include "input/row_decoder.h"

#include <memory>

namespace vemora {

// The format decoders behind open_row_decoder. Each is handed the opened
// file at its start and declines (null) what it does not decode exactly.
std::unique_ptr<RowDecoder> open_png_rows(FileHandle file);
std::unique_ptr<RowDecoder> open_jpeg_rows(FileHandle file);

// A format's decoder once it has read the header, or null.
template <typename Decoder>
std::unique_ptr<RowDecoder> opened(FileHandle file)
{
    auto decoder = std::make_unique<Decoder>(std::move(file));
    if (!decoder->read_header())
        return nullptr;
    return decoder;
}

// How many rows a decoder completes between two reports of its progress.
constexpr int kRowsPerReport = 16;

} // namespace vemora
