// SPDX-License-Identifier: GPL-3.0-or-later
#include "cheapest_decode.h"

#include "input/row_decoder.h"
#include "util/arriving_rows.h"
#include "util/large_picture.h"

vemora::DecodedPicture decode_as_the_conversion_can(const std::string &input)
{
    if (const std::unique_ptr<vemora::RowDecoder> decoder = vemora::open_row_decoder(input)) {
        cv::Mat image = vemora::make_zeroed_picture(decoder->rows(), decoder->cols(), CV_8UC3);
        vemora::ArrivingRows rows(decoder->rows());
        // A failed row decode may leave the image partly filled, so it is dropped and the file is
        // decoded afresh below, as when no row decoder opens it.
        if (decoder->decode_into(image, rows))
            return image;
    }
    return vemora::decode_picture(input);
}
