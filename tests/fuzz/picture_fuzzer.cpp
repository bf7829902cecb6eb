// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes handed over as a picture file: decoded or refused with a
// message, and what decodes is converted in every colour mode; what the file
// says beside its pixels (profile, EXIF, XMP, resolution) is read and the
// profile applied without harm. The row by
// row decoder, where it takes the file, must agree with the whole-picture
// decoder: the same pixels, or a failure where that one fails. The eighth
// read by one thread and by two must agree, and be libjpeg's eighth.
#include "colour/apply_net_to_img.h"
#include "input/colour_profile.h"
#include "input/picture_facts.h"
#include "input/picture_input.h"
#include "input/row_decoder.h"
#include "../../input/jpeg_eighth.h"
#include "../../input/jpeg_library.h"
#include "util/host_window.h"
#include "net/net_generator.h"
#include "net/net_parameters.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Keeps decodes small enough for the fuzzer's memory limit.
constexpr std::int64_t kFuzzPixelCeiling = 1 << 22;

void convert(const cv::Mat &picture)
{
    const vemora::ImageSize size{picture.rows, picture.cols};
    vemora::NetParameters params;
    params.center = {size.width / 2, size.height / 2};
    params.det_area_size = std::min(size.width, size.height) / 10;
    params.first_row = 1;
    params.increment = 1.3;
    if (!vemora::validate_net_parameters(size, params))
        return;
    vemora::Net net(size);
    vemora::configure_net(net, params);
    vemora::SilentHost host;
    net.createNet(host);
    for (vemora::ColourMode mode : {vemora::ColourMode::MaxColor, vemora::ColourMode::Random, vemora::ColourMode::Average}) {
        vemora::vemoraImageGenerator generator(picture, net);
        generator.type_color_application = mode;
        generator.random_seed = 1;
        const cv::Mat output = generator.apply_color_to_net(host);
        if (output.size() != picture.size() || output.type() != CV_8UC3)
            std::abort();
    }
}

// The bytes as a file in memory, named by a path as a picture on disk is.
class FileInMemory {
public:
    FileInMemory(const std::uint8_t *data, std::size_t size)
        : fd_(::memfd_create("fuzz input", 0))
    {
        if (fd_ < 0 || ::write(fd_, data, size) != static_cast<ssize_t>(size))
            std::abort();
    }
    ~FileInMemory() { ::close(fd_); }
    std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

private:
    int fd_;
};

void check_row_decoder(const std::uint8_t *data, std::size_t size, const vemora::DecodedPicture &whole)
{
    const FileInMemory file(data, size);
    const std::unique_ptr<vemora::RowDecoder> decoder = vemora::open_row_decoder(file.path());
    if (!decoder)
        return;
    cv::Mat image(decoder->rows(), decoder->cols(), CV_8UC3);
    vemora::ArrivingRows rows(decoder->rows());
    bool decoded = false;
    std::thread decoding([&] { decoded = decoder->decode_into(image, rows); });
    rows.wait_for(decoder->rows());
    decoding.join();
    if (!decoded)
        return; // the conversion then asks the whole-picture decoder
    if (!whole) {
        std::fprintf(stderr, "the row decoder gave a picture the whole-picture decoder refuses\n");
        std::abort();
    }
    // A picture an orientation tag turns for one decoder and not the other.
    if (whole.value().size() != image.size()) {
        std::fprintf(stderr, "the row decoder gave a %d x %d picture, the whole-picture decoder %d x %d\n", image.cols,
                     image.rows, whole.value().cols, whole.value().rows);
        std::abort();
    }
    if (cv::norm(image, whole.value(), cv::NORM_INF) != 0.0) {
        std::fprintf(stderr, "the row decoder gave other pixels than the whole-picture decoder\n");
        std::abort();
    }
}

// libjpeg's eighth of the bytes in BGR, as OpenCV asks for it, and whether
// libjpeg warned on the way; false where it stops with an error. (The
// picture is the caller's, so that the error's long jump leaves it whole.)
bool libjpegs_eighth(const std::uint8_t *data, std::size_t size, cv::Mat &eighth, bool &warned)
{
    jpeg_decompress_struct info {};
    vemora::ErrorManager errors;
    vemora::use_error_manager(info, errors);
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    info.scale_num = 1;
    info.scale_denom = 8;
    info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    if (static_cast<std::int64_t>(info.output_width) * info.output_height <= kFuzzPixelCeiling) {
        eighth.create(static_cast<int>(info.output_height), static_cast<int>(info.output_width), CV_8UC3);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = eighth.ptr<JSAMPLE>(static_cast<int>(info.output_scanline));
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
    }
    warned = errors.library.num_warnings != 0;
    jpeg_destroy_decompress(&info);
    return true;
}

// The eighth read by one thread and by two (the second reader started on
// any data, however small) gives the same picture or the same refusal; a
// picture only where libjpeg's eighth has that size too, and, where libjpeg
// decodes without a warning, that picture to within 4 levels.
void check_eighth(const std::uint8_t *data, std::size_t size)
{
    const FileInMemory file(data, size);
    const std::optional<cv::Mat> eighth = vemora::decode_jpeg_eighth(file.path(), 2, 0);
    const std::optional<cv::Mat> alone = vemora::decode_jpeg_eighth(file.path(), 1);
    if (eighth.has_value() != alone.has_value()) {
        std::fprintf(stderr, "the eighth read by two threads %s, by one %s\n", eighth ? "is a picture" : "is refused",
                     alone ? "is a picture" : "is refused");
        std::abort();
    }
    if (!eighth)
        return;
    if (eighth->size() != alone->size() || cv::norm(*eighth, *alone, cv::NORM_INF) != 0.0) {
        std::fprintf(stderr, "the eighth read by two threads has other pixels than read by one\n");
        std::abort();
    }
    const cv::Mat bytes(1, static_cast<int>(size), CV_8U, const_cast<std::uint8_t *>(data));
    const cv::Mat opencvs = cv::imdecode(bytes, cv::IMREAD_REDUCED_COLOR_8);
    bool warned = false;
    cv::Mat libjpegs;
    if (!libjpegs_eighth(data, size, libjpegs, warned))
        libjpegs.release();
    for (const cv::Mat *other : {&opencvs, static_cast<const cv::Mat *>(&libjpegs)})
        if (eighth->type() != CV_8UC3 || (!other->empty() && other->size() != eighth->size())) {
            std::fprintf(stderr, "the eighth is %d x %d, libjpeg's %d x %d\n", eighth->cols, eighth->rows, other->cols,
                         other->rows);
            std::abort();
        }
    if (!libjpegs.empty() && !warned && cv::norm(*eighth, libjpegs, cv::NORM_INF) > 4.0) {
        std::fprintf(stderr, "the eighth is %g levels from libjpeg's\n", cv::norm(*eighth, libjpegs, cv::NORM_INF));
        std::abort();
    }
}

// The facts Exiv2, libheif, libjpeg and libpng read from the bytes are
// well formed, and the profile converts the picture or leaves it as it is.
void check_facts(const std::uint8_t *data, std::size_t size, const vemora::DecodedPicture &whole)
{
    const FileInMemory file(data, size);
    const vemora::PictureFacts facts = vemora::read_picture_facts(file.path());
    const std::vector<unsigned char> &exif = facts.exif;
    const bool tiff = exif.size() >= 4
                      && ((exif[0] == 'I' && exif[1] == 'I' && exif[2] == 42 && exif[3] == 0)
                          || (exif[0] == 'M' && exif[1] == 'M' && exif[2] == 0 && exif[3] == 42));
    if ((!exif.empty() && !tiff) || facts.orientation < 1 || facts.orientation > 8
        || (facts.resolution && !(facts.resolution->x > 0 && facts.resolution->y > 0))) {
        std::fprintf(stderr, "the facts read are malformed\n");
        std::abort();
    }
    if (whole && !facts.icc.empty() && static_cast<std::int64_t>(whole.value().total()) <= 256 * 256) {
        cv::Mat pixels = whole.value().clone();
        vemora::picture_to_srgb(pixels, facts.icc);
        if (pixels.size() != whole.value().size() || pixels.type() != whole.value().type())
            std::abort();
    }
}

} // namespace

// OpenCV takes its limit from the environment as it loads, so the fuzzer
// restarts itself with the lower one, as the programs do with theirs.
extern "C" int LLVMFuzzerInitialize(int *, char ***argv)
{
    vemora::reexec_with_pixel_ceiling(*argv, kFuzzPixelCeiling);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const vemora::DecodedPicture decoded =
        vemora::decode_picture_bytes(std::vector<unsigned char>(data, data + size), "fuzz input");
    if (decoded ? decoded.value().empty() : decoded.problem().text().empty()) {
        std::fprintf(stderr, "a picture must have pixels, a refusal a message\n");
        std::abort();
    }
    check_row_decoder(data, size, decoded);
    check_eighth(data, size);
    check_facts(data, size, decoded);
    if (decoded) {
        if (decoded.value().type() != CV_8UC3)
            std::abort();
        if (static_cast<std::int64_t>(decoded.value().total()) <= 256 * 256)
            convert(decoded.value());
    }
    return 0;
}
