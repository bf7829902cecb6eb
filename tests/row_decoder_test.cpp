// SPDX-License-Identifier: GPL-3.0-or-later
// The row-by-row decoder must give exactly the whole-picture decoder's
// pixels for every kind of PNG and JPEG it takes, decline every kind it
// cannot decode so, and give up cleanly on a file that breaks mid-way.
#include "conversion/conversion.h"
#include "input/picture_input.h"
#include "input/row_decoder.h"
#include "support/crafted_files.h"
#include "support/picture_factory.h"
#include "support/recording_host.h"

#include <QTemporaryDir>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

#include <jpeglib.h>
#include <png.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <thread>

using namespace vemora;
using namespace vemora::testing;

namespace {

// An aggregate filled by position, so a table row names just the flags it turns on: {"grey8-trns",
// 8, PNG_COLOR_TYPE_GRAY, true} leaves interlaced and exif false. The depth must be one PNG allows
// for the colour type, as libpng refuses other pairs.
struct PngKind {
    const char *name;
    int depth;
    int colourType;
    bool transparentColour = false; // a tRNS chunk
    bool interlaced = false;
    bool exif = false;
};

// A PNG of the given kind whose samples are noise, written with libpng.
void write_png_kind(const std::string &path, const PngKind &kind, int width, int height)
{
    // The ASSERT leaves this helper alone, not the test that called it; the caller then carries on
    // with a path that holds no file.
    std::FILE *file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), kind.depth,
                 kind.colourType, kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Seeded from the kind, so the palette is the same on every run: 8-bit RGB gives 8 * 31 + 2 =
    // 250.
    std::mt19937 noise(static_cast<unsigned>(kind.depth * 31 + kind.colourType));
    // One entry per index the depth can express, so no packed index runs past the palette: depth 4
    // gives 16 entries. The cap at 8 keeps a 16-bit kind from asking for 65536; its 256 entries go
    // unused, since PLTE is set for palette kinds alone.
    std::vector<png_color> palette(1u << std::min(kind.depth, 8));
    for (png_color &c : palette)
        c = {static_cast<png_byte>(noise()), static_cast<png_byte>(noise()), static_cast<png_byte>(noise())};
    if (kind.colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    // Both forms of transparency are handed over and libpng writes the one that fits the colour
    // type: an alpha of 0x80 for each palette entry, or the single colour whose samples are all 1
    // for grey and RGB. In 8-bit grey noise about one pixel in 256 has that value, so the
    // transparent case does occur.
    if (kind.transparentColour) {
        std::vector<png_byte> alphas(palette.size(), 0x80);
        png_color_16 colour{0, 1, 1, 1, 1};
        png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), &colour);
    }
    png_byte exifBlock[] = {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 6, 0, 0, 0, 0, 0, 0};
    if (kind.exif)
        png_set_eXIf_1(png, info, sizeof exifBlock, exifBlock);
    // Whatever is set on info has to be set by now: this call writes the header, palette,
    // transparency and EXIF chunks ahead of the pixels.
    png_write_info(png, info);
    // Bytes as packed in the file, not pixels: a row of 37 pixels takes 5 bytes at 1-bit grey,
    // with 3 spare bits, and 222 at 16-bit RGB.
    std::vector<png_byte> row(png_get_rowbytes(png, info));
    // Returns 7 for Adam7 and 1 otherwise. libpng then expects the full set of rows once per pass
    // and picks out the pixels that pass needs.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass) {
        // Reseeded for each pass, because every pass must be handed the same picture; a generator
        // that ran on would give each pass pixels of a different one.
        std::mt19937 rows(7);
        for (int y = 0; y < height; ++y) {
            for (png_byte &b : row)
                b = static_cast<png_byte>(rows());
            if (kind.colourType == PNG_COLOR_TYPE_PALETTE && kind.depth == 8)
                for (png_byte &b : row)
                    b = static_cast<png_byte>(b % palette.size());
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

// Decodes the whole file row by row on a thread of its own, as the conversion does.
cv::Mat decode_by_rows(RowDecoder &decoder, bool *succeeded = nullptr)
{
    // Starts black, so rows that never arrive have a known value rather than leftover memory.
    cv::Mat image(decoder.rows(), decoder.cols(), CV_8UC3, cv::Scalar::all(0));
    // Shared by the two threads: the decoder publishes its progress here while this thread waits
    // on it.
    ArrivingRows rows(decoder.rows());
    bool ok = false;
    std::thread decoding([&] { ok = decoder.decode_into(image, rows); });
    // Must return even when the decoder gives up before the last row; the tests with broken files
    // rely on that, and would hang here otherwise.
    const bool allArrived = rows.wait_for(decoder.rows());
    // ok is a plain bool written by the other thread, so it may be read only after the join. The
    // join also has to come before image, rows and ok go out of scope, as the lambda holds them by
    // reference.
    decoding.join();
    // A decode that succeeds has published every row; one that fails may
    // have published them all before it found the fault (a chunk after the
    // pixels), so only this way round is certain.
    if (ok) {
        EXPECT_TRUE(allArrived);
    }
    if (succeeded)
        *succeeded = ok;
    // Returned after a failure too, then perhaps with only some of its rows filled, so a caller
    // has to look at succeeded before it compares pixels.
    return image;
}

// GoogleTest builds a new fixture for each test, so each has a temporary directory of its own,
// removed with the fixture. File names can therefore repeat between tests.
class RowDecoderTest : public ::testing::Test {
protected:
    std::string path_of(const std::string &name) const { return dir.path().toStdString() + "/" + name; }

    // The row decoder's pixels against the whole-picture decoder's.
    void expect_same_pixels(const std::string &path, const char *name)
    {
        // The reference: this picture has to decode without a problem, or there is nothing to
        // compare with. A failed ASSERT here ends this one comparison, and the caller's loop goes
        // on to its next kind.
        const DecodedPicture whole = decode_picture(path);
        ASSERT_EQ(vemora::problem_text(whole), "") << name;
        const std::unique_ptr<RowDecoder> decoder = open_row_decoder(path);
        ASSERT_NE(decoder, nullptr) << name;
        // Checked before the pixels because cv::norm throws on pictures of different sizes instead
        // of reporting a difference.
        ASSERT_EQ(cv::Size(decoder->cols(), decoder->rows()), whole.value().size()) << name;
        bool ok = false;
        const cv::Mat byRows = decode_by_rows(*decoder, &ok);
        EXPECT_TRUE(ok) << name;
        // NORM_INF is the largest difference in any channel of any pixel, so 0.0 demands equality;
        // one sample off by 1 would give 1.0.
        EXPECT_EQ(cv::norm(byRows, whole.value(), cv::NORM_INF), 0.0) << name;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(RowDecoderTest, EveryKindOfPngGivesTheWholePictureDecodersPixels)
{
    // Covers the ways a row must be changed to become 8-bit BGR: widening samples of 1, 2 and 4
    // bits, narrowing 16-bit ones, looking up a palette, and dealing with an alpha channel or a
    // tRNS chunk. A kind the decoder newly takes belongs here.
    const PngKind kinds[] = {
        {"grey1", 1, PNG_COLOR_TYPE_GRAY},         {"grey2", 2, PNG_COLOR_TYPE_GRAY},
        {"grey4", 4, PNG_COLOR_TYPE_GRAY},         {"grey8", 8, PNG_COLOR_TYPE_GRAY},
        {"grey16", 16, PNG_COLOR_TYPE_GRAY},       {"grey8-trns", 8, PNG_COLOR_TYPE_GRAY, true},
        {"grey-alpha8", 8, PNG_COLOR_TYPE_GA},     {"grey-alpha16", 16, PNG_COLOR_TYPE_GA},
        {"rgb8", 8, PNG_COLOR_TYPE_RGB},           {"rgb16", 16, PNG_COLOR_TYPE_RGB},
        {"rgb8-trns", 8, PNG_COLOR_TYPE_RGB, true}, {"rgba8", 8, PNG_COLOR_TYPE_RGBA},
        {"rgba16", 16, PNG_COLOR_TYPE_RGBA},       {"palette1", 1, PNG_COLOR_TYPE_PALETTE},
        {"palette4", 4, PNG_COLOR_TYPE_PALETTE},   {"palette8", 8, PNG_COLOR_TYPE_PALETTE},
        {"palette8-trns", 8, PNG_COLOR_TYPE_PALETTE, true},
    };
    for (const PngKind &kind : kinds) {
        const std::string path = path_of(std::string(kind.name) + ".png");
        write_png_kind(path, kind, 37, 53); // rows not a multiple of the rows per report
        expect_same_pixels(path, kind.name);
    }
}

TEST_F(RowDecoderTest, EveryKindOfJpegGivesTheWholePictureDecodersPixels)
{
    // Neither side is a multiple of 8 (83 = 10 * 8 + 3, 61 = 7 * 8 + 5), so the blocks at the
    // right and bottom edges are partly filled, and upsampling at the borders is compared too.
    const cv::Mat photo = make_photo_like(83, 61, 4);
    const JpegKind kinds[] = {
        {"grey", 1, 1, 1},         {"444", 3, 1, 1},      {"422", 3, 2, 1},
        {"420", 3, 2, 2},          {"440", 3, 1, 2},      {"420-progressive", 3, 2, 2, true},
        {"420-restarts", 3, 2, 2, false, 1},
    };
    for (const JpegKind &kind : kinds) {
        const std::string path = path_of(std::string(kind.name) + ".jpg");
        write_jpeg_kind(path, kind, photo);
        expect_same_pixels(path, kind.name);
    }
    // Orientation 1 means no turn, so a JPEG that merely carries the tag must still be taken; the
    // next test has orientation 6 declined.
    const std::string upright = path_of("upright.jpg");
    write_bytes(upright, jpeg_with_orientation(photo, 1));
    expect_same_pixels(upright, "orientation 1");
}

// Declining means that open_row_decoder returns null, before any row is decoded. The caller can
// then use the whole-picture decoder without having to undo anything.
TEST_F(RowDecoderTest, KindsItCannotDecodeExactlyAreLeftToTheWholePictureDecoder)
{
    const cv::Mat photo = make_photo_like(40, 30);
    write_png_kind(path_of("interlaced.png"), {"interlaced", 8, PNG_COLOR_TYPE_RGB, false, true}, 40, 30);
    write_png_kind(path_of("exif.png"), {"exif", 8, PNG_COLOR_TYPE_RGB, false, false, true}, 40, 30);
    write_bytes(path_of("turned.jpg"), jpeg_with_orientation(photo, 6));
    write_bytes(path_of("half.jpg"), first_half(encode(photo, ".jpg")));
    write_bytes(path_of("huge.png"), png_header_only(60000, 60000));
    // Within the pixel ceiling, but far too small for its pixels, or cut off.
    write_bytes(path_of("claims.png"), png_header_only(20000, 20000));
    // The control for cut.png: the same kind and size, accepted at the end of the test, so the cut
    // file is declined for being cut and not for its kind.
    write_png_kind(path_of("whole.png"), {"rgb8", 8, PNG_COLOR_TYPE_RGB}, 200, 150);
    write_bytes(path_of("cut.png"), first_half(read_bytes(path_of("whole.png"))));
    write_bytes(path_of("photo.bmp"), encode(photo, ".bmp"));
    write_bytes(path_of("empty.png"), {});
    std::filesystem::create_directory(path_of("folder.png"));
    ASSERT_EQ(::mkfifo(path_of("fifo.png").c_str(), 0600), 0); // opened, it would wait for a writer
    // missing.png is deliberately never created. EXPECT rather than ASSERT lets the loop report
    // each file that is wrongly accepted.
    for (const char *name :
         {"interlaced.png", "exif.png", "turned.jpg", "half.jpg", "huge.png", "claims.png", "cut.png", "photo.bmp",
          "empty.png", "folder.png", "fifo.png", "missing.png"})
        EXPECT_EQ(open_row_decoder(path_of(name)), nullptr) << name;
    EXPECT_NE(open_row_decoder(path_of("whole.png")), nullptr);
}

TEST_F(RowDecoderTest, AFileBrokenMidWayIsGivenUpAndConvertsAsItAlwaysDid)
{
    // A byte of the compressed pixels changed: the chunk's checksum fails
    // after the first rows have arrived.
    const std::string path = path_of("damaged.png");
    // 200 rows of 901 bytes, filter byte included, make 180,200 bytes, and noise hardly
    // compresses. Three quarters into the file is therefore far beyond the header and far from the
    // end.
    write_png_kind(path, {"rgb8", 8, PNG_COLOR_TYPE_RGB}, 300, 200);
    Bytes bytes = read_bytes(path);
    // XOR with a value other than zero is certain to change the byte, whatever it was.
    bytes[bytes.size() * 3 / 4] ^= 0x5A;
    write_bytes(path, bytes);

    const std::unique_ptr<RowDecoder> decoder = open_row_decoder(path);
    // Opening has to succeed: the damage lies in the pixels, and this test is about a failure
    // after decoding has begun, not about declining.
    ASSERT_NE(decoder, nullptr);
    bool ok = true;
    decode_by_rows(*decoder, &ok);
    EXPECT_FALSE(ok);

    ConversionRequest request;
    request.image_path = path;
    // The output goes to the directory that holds the input, which is what lets the count at the
    // end show whether anything was left behind.
    request.output_dir = dir.path().toStdString();
    request.center_in_middle = true;
    request.net.det_area_size = 20;
    request.net.first_row = 2;
    request.net.increment = 1;
    RecordingHost host;
    const ConversionOutcome outcome = convert_picture(request, host);
    // The conversion has to report what the whole-picture decoder says of the file, not a message
    // of the row decoder's own.
    EXPECT_EQ(outcome.error_text(), vemora::problem_text(decode_picture(path)));
    // problem_text is empty for a picture that decodes, so without this line two successes would
    // also compare equal.
    EXPECT_NE(outcome.error_text(), "");
    // The one entry is damaged.png itself: a failed conversion leaves no output, finished or
    // partial.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path().toStdString()), {}), 1);
}

TEST_F(RowDecoderTest, ADecoderWhoseRowsAreNoLongerWantedStops)
{
    const std::string path = path_of("photo.png");
    write_png_kind(path, {"rgb8", 8, PNG_COLOR_TYPE_RGB}, 64, 400);
    const std::unique_ptr<RowDecoder> decoder = open_row_decoder(path);
    ASSERT_NE(decoder, nullptr);
    cv::Mat image(decoder->rows(), decoder->cols(), CV_8UC3);
    ArrivingRows rows(decoder->rows());
    // Abandoned before decoding starts, so the result does not hang on the timing of two threads.
    // Nobody waits for rows, which is why decode_into can run on the test's own thread.
    rows.abandon();
    EXPECT_FALSE(decoder->decode_into(image, rows));
}

TEST_F(RowDecoderTest, AConversionWhileDecodingWritesWhatTheWholePictureConversionWrites)
{
    // BMP is decoded whole; the PNG and the JPEG row by row. The JPEG's
    // twin holds its decoded pixels.
    const cv::Mat photo = make_photo_like(301, 203, 9);
    // PNG and BMP are both lossless, so these two files hold the same pixels. The JPEG loses some,
    // so its twin has to be made from the decoded JPEG rather than from photo.
    save_picture(path_of("twin.png"), photo);
    save_picture(path_of("twin-of-png.bmp"), photo);
    write_jpeg_kind(path_of("twin.jpg"), {"420", 3, 2, 2}, photo);
    save_picture(path_of("twin-of-jpg.bmp"), decode_picture(path_of("twin.jpg")).value());

    // Converts one file into a folder of its own and returns the bytes of the net, colour and SVG
    // outputs. Separate folders keep the two conversions of a pair from overwriting each other.
    auto convert = [this](const std::string &name, ColourMode mode, const std::string &folder) {
        std::filesystem::create_directories(path_of(folder));
        ConversionRequest request;
        request.image_path = path_of(name);
        request.output_dir = path_of(folder);
        request.net.center = {120, 90};
        request.net.det_area_size = 30;
        request.net.first_row = 2;
        request.net.increment = 1;
        request.color_mode = mode;
        // The same seed for both conversions of a pair; in Random mode their outputs could not be
        // compared without it.
        request.seed = 5;
        RecordingHost host;
        const ConversionOutcome outcome = convert_picture(request, host);
        // EXPECT, because GoogleTest's ASSERT macros return without a value and cannot be used in
        // a lambda that returns one.
        EXPECT_TRUE(outcome.ok()) << name << ": " << outcome.error_text();
        return std::vector<Bytes>{read_bytes(vemora::output_path_of(outcome.outputs, vemora::OutputKind::Net)), read_bytes(vemora::output_path_of(outcome.outputs, vemora::OutputKind::Colour)),
                                  read_bytes(vemora::output_path_of(outcome.outputs, vemora::OutputKind::Svg))};
    };
    // Three modes by two formats by two conversions: twelve in all, compared byte for byte in
    // pairs.
    for (ColourMode mode : {ColourMode::MaxColor, ColourMode::Average, ColourMode::Random}) {
        for (const char *kind : {"png", "jpg"}) {
            const std::string folder = std::string(text_of(mode)) + "-" + kind;
            EXPECT_EQ(convert(std::string("twin.") + kind, mode, folder + "-rows"),
                      convert(std::string("twin-of-") + kind + ".bmp", mode, folder + "-whole"))
                << text_of(mode) << " " << kind;
        }
    }
}

// For each file the row decoder may decline, give up on the way, or produce the whole-picture
// decoder's picture. What it may not do is succeed with a different size or different pixels.
TEST_F(RowDecoderTest, APictureTurnedByItsMetadataComesOutTurnedTheSameWhicheverDecoderReadsIt)
{
    // Not square, so that a turn shows in the size.
    const cv::Mat photo = make_photo_like(97, 61, 3);
    const Bytes jpeg = encode(photo, ".jpg");
    // Joins a label and the data after it into the payload of one APP1 segment; the label is what
    // tells a reader which kind of metadata follows.
    const auto labelled = [](const std::string &label, const Bytes &tiff) {
        Bytes data(label.begin(), label.end());
        data.insert(data.end(), tiff.begin(), tiff.end());
        return data;
    };
    // The length is given because the label contains zero bytes; built from the literal alone, the
    // string would end after the four letters.
    const std::string exif("Exif\0\0", 6);
    const Bytes xmp = labelled("http://ns.adobe.com/xap/1.0/", Bytes(40, ' '));
    const struct {
        const char *name;
        Bytes bytes;
    } cases[] = {
        {"eXIf after the pixels.png", with_last_chunk(encode(photo, ".png"), "eXIf", tiff_orientation(6))},
        {"Exif.jpg", with_app1(jpeg, labelled(exif, tiff_orientation(6)))},
        {"Exif little-endian.jpg", with_app1(jpeg, labelled(exif, tiff_orientation(6, false)))},
        {"XXXXXX.jpg", with_app1(jpeg, labelled("XXXXXX", tiff_orientation(6)))},
        {"Exif 0 1.jpg", with_app1(jpeg, labelled(std::string("Exif\0\1", 6), tiff_orientation(6)))},
        {"upright then turned.jpg",
         with_app1(with_app1(jpeg, labelled(exif, tiff_orientation(6))), labelled(exif, tiff_orientation(1)))},
        {"XMP then turned.jpg", with_app1(with_app1(jpeg, labelled(exif, tiff_orientation(6))), xmp)},
        {"XMP.jpg", with_app1(jpeg, xmp)},
    };
    for (const auto &c : cases) {
        const std::string path = path_of(c.name);
        write_bytes(path, c.bytes);
        const DecodedPicture whole = decode_picture(path);
        ASSERT_TRUE(whole) << c.name << ": " << vemora::problem_text(whole);
        const std::unique_ptr<RowDecoder> decoder = open_row_decoder(path);
        if (!decoder)
            continue; // declined: the whole-picture decoder settles it
        const cv::Size size(decoder->cols(), decoder->rows());
        EXPECT_EQ(size, whole.value().size()) << c.name;
        // The size mismatch is already recorded as a failure; going on would make cv::norm throw
        // and cost the remaining cases.
        if (size != whole.value().size())
            continue;
        bool ok = false;
        const cv::Mat byRows = decode_by_rows(*decoder, &ok);
        // Giving up is allowed, for instance when the orientation comes after the pixels and is
        // met too late to turn rows already handed out.
        if (ok) {
            EXPECT_EQ(cv::norm(byRows, whole.value(), cv::NORM_INF), 0.0) << c.name;
        }
    }
}

TEST_F(RowDecoderTest, AFileChangedWhileItIsDecodedIsGivenUp)
{
    // Noise packs badly: the files are far larger than what is read ahead
    // of the rows, so the decoder meets the change.
    cv::Mat noise(480, 640, CV_8UC3);
    // The upper bound of randu is exclusive, so 256 gives samples from 0 to 255.
    cv::randu(noise, cv::Scalar::all(0), cv::Scalar::all(256));
    const Bytes jpeg = encode(noise, ".jpg");
    const Bytes png = encode(noise, ".png");
    // before refers to the two encoded pictures above, which outlive the table; after is a copy of
    // its own. In turned.png the change is a chunk added at the end, so noticing it takes a look
    // beyond the last row.
    const struct {
        const char *name;
        const Bytes &before;
        Bytes after;
        bool refused; // by the whole-picture decoder the conversion falls back to
    } cases[] = {
        {"cut.jpg", jpeg, first_half(jpeg), true},
        {"cut.png", png, first_half(png), true},
        {"turned.png", png, with_last_chunk(png, "eXIf", tiff_orientation(6)), false},
    };
    for (const auto &c : cases) {
        const std::string path = path_of(c.name);
        write_bytes(path, c.before);
        // The order matters: the decoder is opened on the intact file and the rewrite comes before
        // the first row is asked for. Rewritten earlier, the file could be declined at opening and
        // the change would go untested.
        const std::unique_ptr<RowDecoder> decoder = open_row_decoder(path);
        ASSERT_NE(decoder, nullptr) << c.name;
        write_bytes(path, c.after); // the same file, rewritten
        bool ok = true;
        decode_by_rows(*decoder, &ok);
        EXPECT_FALSE(ok) << c.name;
        // A cut file is refused by the fallback as well, while turned.png is a sound picture that
        // the whole-picture decoder reads.
        EXPECT_EQ(!decode_picture(path), c.refused) << c.name;
    }
}

namespace {

// Where a JPEG's parts lie: its first scan's coded data, and its end marker.
struct JpegParts {
    std::size_t scanData = 0, end = 0;
};

// Walks the header segment by segment up to the first scan. The end is taken as the last two
// bytes, so the JPEG must finish with its end marker and have nothing after it; the EXPECT reports
// one that does not.
JpegParts parts_of(const Bytes &jpeg)
{
    JpegParts parts;
    // Skips the two bytes of the start marker, which has no length field.
    std::size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
        // Big-endian, and it counts its own two bytes but not the marker's two: 0x00 0x10 is 16,
        // and the next marker lies 18 bytes on.
        const std::size_t length = (std::size_t{jpeg[at + 2]} << 8) | jpeg[at + 3];
        const bool scan = jpeg[at + 1] == 0xDA;
        // Done before the check for a scan, so that on leaving the loop the offset is past the
        // scan's header, at the first coded byte.
        at += 2 + length;
        if (scan)
            break;
    }
    parts.scanData = at;
    parts.end = jpeg.size() - 2;
    EXPECT_TRUE(jpeg[parts.end] == 0xFF && jpeg[parts.end + 1] == 0xD9);
    return parts;
}

// Puts bytes in front of the byte at the given offset and leaves the original as it was; with the
// end marker's offset they land just before that marker. The offset must not exceed the size.
Bytes inserted(const Bytes &jpeg, std::size_t at, const Bytes &bytes)
{
    Bytes out(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(at));
    out.insert(out.end(), bytes.begin(), bytes.end());
    out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(at), jpeg.end());
    return out;
}

// A point part way through the first scan's coded data.
std::size_t into_scan(const Bytes &jpeg, double fraction)
{
    // With coded data from 600 to 10600, a fraction of 0.5 gives 5600. The offset is a plain byte
    // count and heeds no block or code boundary. It suits a JPEG of one scan, since the span
    // reaches to the end marker.
    const JpegParts parts = parts_of(jpeg);
    return parts.scanData + static_cast<std::size_t>(static_cast<double>(parts.end - parts.scanData) * fraction);
}

// The first segment of the marker given, whole.
Bytes segment(const Bytes &jpeg, unsigned char marker)
{
    // The walk works for header segments, which follow one another by their lengths; coded data
    // has no length to step over. The copy includes the marker and the length field, so it can be
    // inserted elsewhere as it is.
    for (std::size_t at = 2; at + 4 <= jpeg.size() && jpeg[at] == 0xFF;) {
        const std::size_t length = (std::size_t{jpeg[at + 2]} << 8) | jpeg[at + 3];
        if (jpeg[at + 1] == marker)
            return Bytes(jpeg.begin() + static_cast<std::ptrdiff_t>(at),
                         jpeg.begin() + static_cast<std::ptrdiff_t>(at + 2 + length));
        at += 2 + length;
    }
    ADD_FAILURE() << "no segment " << int{marker};
    return {};
}

Bytes with_huffman_counts_overflowing(Bytes jpeg)
{
    // Takes a copy and changes one byte of the first Huffman table: the count of 1-bit codes, of
    // which there can be two at most, becomes 255. The segment's length stays the same, so the
    // rest of the file still parses up to this fault.
    for (std::size_t at = 2; at + 4 <= jpeg.size() && jpeg[at] == 0xFF;) {
        if (jpeg[at + 1] == 0xC4) {
            jpeg[at + 5] = 0xFF; // codes of length 1: more than a table may hold
            return jpeg;
        }
        at += 2 + ((std::size_t{jpeg[at + 2]} << 8) | jpeg[at + 3]);
    }
    ADD_FAILURE() << "no Huffman table";
    return jpeg;
}

// Coded data holds no 0xFF 0xDA: the second one starts the second scan.
std::size_t second_scan(const Bytes &jpeg)
{
    const unsigned char marker[] = {0xFF, 0xDA};
    const auto first = std::search(jpeg.begin(), jpeg.end(), std::begin(marker), std::end(marker));
    // Starts two bytes on, or the search would find the first marker again. The JPEG must hold at
    // least one scan for that step to be valid.
    const auto second = std::search(first + 2, jpeg.end(), std::begin(marker), std::end(marker));
    EXPECT_NE(second, jpeg.end());
    return static_cast<std::size_t>(second - jpeg.begin());
}

} // namespace

TEST_F(RowDecoderTest, ADamagedJpegGivesLibjpegsPixelsOnEveryPathOrIsRefusedOnEvery)
{
    const cv::Mat photo = make_photo_like(200, 150, 11);
    const Bytes clean = encode(photo, ".jpg");
    const std::size_t end = parts_of(clean).end;
    write_jpeg_kind(path_of("progressive.jpg"), {"420-progressive", 3, 2, 2, true}, photo);
    const Bytes progressive = read_bytes(path_of("progressive.jpg"));
    // Sixteen fill bytes and a zero read as a single stuffed 0xFF, so these 17 bytes add one data
    // byte to the stream and shift every code after it.
    const Bytes fillThenZero = [] {
        Bytes fill(16, 0xFF);
        fill.push_back(0x00);
        return fill;
    }();
    // LeftToTheWholeDecoder: libjpeg runs out of data before the last row,
    // though the end marker is there. The row decoder gives up, as on a
    // file cut while it is read; the conversion then takes the
    // whole-picture decoder's picture.
    enum class Outcome { Picture, Refused, LeftToTheWholeDecoder };
    // Each case damages one place and states the result for every decoder. The comments that run
    // too far do so by their length field: 0x7FFF claims 32767 bytes where just the two of the end
    // marker remain.
    const struct {
        const char *name;
        Bytes bytes;
        Outcome outcome;
    } cases[] = {
        // libjpeg warns, or not even that, and decodes on.
        {"fill bytes and a stuffed zero in the coded data", inserted(clean, into_scan(clean, 0.5), fillThenZero),
         Outcome::Picture},
        {"many fill bytes and a stuffed zero", inserted(clean, into_scan(clean, 0.2), [] {
             Bytes fill(4000, 0xFF);
             fill.push_back(0x00);
             return fill;
         }()),
         Outcome::Picture},
        {"extraneous bytes before the end marker", inserted(clean, end, {'j', 'u', 'n', 'k'}), Outcome::Picture},
        {"stray bytes in the coded data", inserted(clean, into_scan(clean, 0.4), {0x5A, 0x13, 0xC7}), Outcome::Picture},
        {"a restart marker where none belongs", inserted(clean, into_scan(clean, 0.5), {0xFF, 0xD3}), Outcome::Picture},
        // libjpeg stops with an error, but only after the last row.
        {"an unknown marker in the coded data", inserted(clean, into_scan(clean, 0.6), {0xFF, 0x4C}), Outcome::Picture},
        {"a second frame header after the pixels", inserted(clean, end, segment(clean, 0xC0)), Outcome::Picture},
        {"a comment running past the end marker", inserted(clean, end, {0xFF, 0xFE, 0x7F, 0xFF}), Outcome::Picture},
        {"a comment between scans running past the end marker",
         inserted(progressive, second_scan(progressive), {0xFF, 0xFE, 0xFF, 0xFF}), Outcome::LeftToTheWholeDecoder},
        // libjpeg stops with an error before the pixels, or the file fails the checks made first.
        {"a Huffman table that overflows", with_huffman_counts_overflowing(clean), Outcome::Refused},
        {"cut off in the coded data", Bytes(clean.begin(), clean.begin() + static_cast<std::ptrdiff_t>(into_scan(clean, 0.6))),
         Outcome::Refused},
        {"bytes between header segments", inserted(clean, 2, {0x00, 0x41}), Outcome::Refused},
    };
    for (const auto &c : cases) {
        const std::string path = path_of("damaged.jpg");
        write_bytes(path, c.bytes);
        const DecodedPicture whole = decode_picture(path);
        const DecodedPicture inMemory = decode_picture_bytes(c.bytes, path);
        // A decoder that declines leaves ok false and byRows empty, so declining and giving up
        // part way look alike below, and both count as refused.
        const std::unique_ptr<RowDecoder> decoder = open_row_decoder(path);
        bool ok = false;
        const cv::Mat byRows = decoder ? decode_by_rows(*decoder, &ok) : cv::Mat();
        if (c.outcome == Outcome::Refused) {
            EXPECT_FALSE(whole) << c.name;
            // The same words whether the bytes come from a file or from memory, so the message
            // does not depend on the path taken.
            EXPECT_EQ(vemora::problem_text(inMemory), vemora::problem_text(whole)) << c.name;
            EXPECT_FALSE(ok) << c.name;
            continue;
        }
        ASSERT_TRUE(whole) << c.name << ": " << vemora::problem_text(whole);
        ASSERT_TRUE(inMemory) << c.name << ": " << vemora::problem_text(inMemory);
        EXPECT_EQ(cv::norm(inMemory.value(), whole.value(), cv::NORM_INF), 0.0) << c.name << ": from memory";
        // Damage that libjpeg gets over must not make the row decoder decline; it has to open
        // these files.
        ASSERT_NE(decoder, nullptr) << c.name;
        if (c.outcome == Outcome::LeftToTheWholeDecoder) {
            // The pixels are not compared here, because rows after the point where the data ran
            // out were never delivered.
            EXPECT_FALSE(ok) << c.name;
            continue;
        }
        EXPECT_TRUE(ok) << c.name;
        EXPECT_EQ(cv::norm(byRows, whole.value(), cv::NORM_INF), 0.0) << c.name << ": row by row";
    }
}
