// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "util/arriving_rows.h"

#include <opencv2/core/mat.hpp>

#include <memory>
#include <string>

namespace vemora {

// Decodes the common PNG and JPEG pictures row by row, top to bottom, so
// that the conversion can colour the top of a picture while its bottom is
// still being decoded. It gives exactly the pixels decode_picture gives;
// what it cannot decode so (other formats, interlaced or EXIF-tagged PNGs,
// JPEGs in CMYK or that an orientation tag may turn) it declines, and the
// caller decodes the whole picture instead.
class RowDecoder {
public:
    virtual ~RowDecoder() = default;

    int rows() const { return rows_; }
    int cols() const { return cols_; }

    // Decodes into image (rows() × cols(), 8-bit BGR), publishing the rows
    // as they complete. False when the file turns out broken or when the
    // reader abandons the rows; either way the rows are abandoned then.
    // The pixels count as decoded only once this has returned true.
    bool decode_into(cv::Mat &image, ArrivingRows &arriving);

    // What the library warned of, as it prints it; the caller passes it on
    // once the picture is decoded, so a declined or failed attempt never
    // says anything of its own.
    const std::string &warnings() const { return warnings_; }

protected:
    // Reads every row into image; false when it stopped short.
    virtual bool read_rows(cv::Mat &image, ArrivingRows &arriving) = 0;

    int rows_ = 0;
    int cols_ = 0;
    std::string warnings_;
};

// A decoder that has read the picture's header, or null when the picture
// is not one it decodes (or cannot be opened, or has more pixels than the
// ceiling): the whole-picture decode then gives the answer and its message.
std::unique_ptr<RowDecoder> open_row_decoder(const std::string &path);

} // namespace vemora
