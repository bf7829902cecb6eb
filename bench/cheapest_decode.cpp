#include "cheapest_decode.h"

#include "util/arriving_rows.h"
#include "input/picture_input.h"
#include "input/row_decoder.h"
#include "util/large_picture.h"

cv::Mat decode_as_the_conversion_can(const std::string &input, std::string &error)
{
    if (const std::unique_ptr<vemora::RowDecoder> decoder = vemora::open_row_decoder(input)) {
        cv::Mat image = vemora::make_zeroed_picture(decoder->rows(), decoder->cols(), CV_8UC3);
        vemora::ArrivingRows rows(decoder->rows());
        if (decoder->decode_into(image, rows))
            return image;
    }
    vemora::DecodedPicture picture = vemora::decode_picture(input);
    error = vemora::problem_text(picture);
    return picture.value();
}
