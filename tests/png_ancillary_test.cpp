// SPDX-License-Identifier: GPL-3.0-or-later
// The PNG encoder's chunks beside the pixels: written in libpng's order,
// read back by libpng as given, and left out where libpng would refuse them.
#include "profiled_pictures.h"

#include "output/png_encoding.h"

#include <QTemporaryDir>

#include <opencv2/core.hpp>

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace vemora;
using namespace vemora::testing;

// Each file name is appended directly, so the closing slash has to stay. The rows read their
// profiles from here, not from data kept beside the tests.
const std::string kColord = "/usr/share/color/icc/colord/";

// The stream is a temporary, destroyed at the end of its statement, so the file is flushed and
// closed before the path goes to a reader. The name becomes the file's name: two calls with the
// same name and folder overwrite each other.
std::string written(const QTemporaryDir &dir, const std::string &name, const Bytes &png)
{
    const std::string path = dir.path().toStdString() + "/" + name + ".png";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(png.data()),
                                                static_cast<std::streamsize>(png.size()));
    return path;
}

// Gives 40 rows of 30 columns filled with noise. The values differ from call to call, so a test
// that compares two encodings has to encode the same picture twice.
cv::Mat picture(int channels)
{
    cv::Mat img(40, 30, channels == 1 ? CV_8UC1 : CV_8UC3);
    cv::randu(img, 0, 255);
    return img;
}

Bytes tiff_exif()
{
    // "II*\0", the first directory at 8, holding no entries.
    return {'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}

struct ChunkRow {
    const char *name;
    int channels;
    // Called inside the test body. The lambdas capture their profiles by copy, so they stay valid
    // after chunk_rows has returned.
    std::function<PngAncillary()> ancillary;
    std::vector<std::string> chunks; // as written, IDATs as one
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ChunkRow.
void PrintTo(const ChunkRow &row, std::ostream *os) { *os << row.name; }

// A refused row expects the same three chunks as a picture with nothing added. The encoder must
// therefore leave the bad part out and still write a whole PNG.
std::vector<ChunkRow> chunk_rows()
{
    const Bytes adobe = file_bytes(kColord + "AdobeRGB1998.icc");
    const Bytes grey = grey_profile();
    Bytes cut = adobe;
    cut.resize(cut.size() - 10); // its header states more than it holds
    return {
        {"NothingAddsNothing", 3, [] { return PngAncillary{}; }, {"IHDR", "IDAT", "IEND"}},
        {"AllFourInLibpngsOrder", 3,
         [adobe] { return PngAncillary{adobe, PngPhys{11811, 11811, true}, tiff_exif(), "<x:xmpmeta/>"}; },
         {"IHDR", "iCCP", "pHYs", "eXIf", "iTXt", "IDAT", "IEND"}},
        {"GreyProfileOnGreyPicture", 1, [grey] { return PngAncillary{grey, {}, {}, {}}; }, {"IHDR", "iCCP", "IDAT", "IEND"}},
        {"AspectOnly", 3, [] { return PngAncillary{{}, PngPhys{3, 2, false}, {}, {}}; }, {"IHDR", "pHYs", "IDAT", "IEND"}},
        {"GreyProfileOnColourRefused", 3, [grey] { return PngAncillary{grey, {}, {}, {}}; }, {"IHDR", "IDAT", "IEND"}},
        {"RgbProfileOnGreyRefused", 1, [adobe] { return PngAncillary{adobe, {}, {}, {}}; }, {"IHDR", "IDAT", "IEND"}},
        {"CutProfileRefused", 3, [cut] { return PngAncillary{cut, {}, {}, {}}; }, {"IHDR", "IDAT", "IEND"}},
        {"ExifWithoutTiffHeaderRefused", 3, [] { return PngAncillary{{}, {}, Bytes(20, 'x'), {}}; },
         {"IHDR", "IDAT", "IEND"}},
        {"XmpWithZeroByteRefused", 3, [] { return PngAncillary{{}, {}, {}, std::string("a\0b", 3)}; },
         {"IHDR", "IDAT", "IEND"}},
        {"ZeroResolutionRefused", 3, [] { return PngAncillary{{}, PngPhys{0, 72, true}, {}, {}}; },
         {"IHDR", "IDAT", "IEND"}},
    };
}

class PngAncillaryChunks : public ::testing::TestWithParam<ChunkRow> {};

TEST_P(PngAncillaryChunks, AreWrittenAsLibpngReadsThem)
{
    // The file is judged twice: png_chunks lists what was written, then libpng says what it
    // accepts.
    const ChunkRow &row = GetParam();
    QTemporaryDir dir;
    const cv::Mat img = picture(row.channels);
    const PngAncillary ancillary = row.ancillary();
    const std::string path = written(dir, row.name, encode_png(img, 2, ancillary));
    EXPECT_EQ(chunk_types(png_chunks(path)), row.chunks) << row.name;

    const LibpngReadBack back = read_with_libpng(path);
    EXPECT_TRUE(back.clean) << row.name << ": libpng found fault";
    // The expected chunk list also decides what should be read back, so the same checks serve
    // accepted and refused rows. For CutProfileRefused the list has no iCCP, so back.icc must be
    // empty although ancillary.icc is not.
    const auto has = [&row](const char *type) {
        return std::find(row.chunks.begin(), row.chunks.end(), type) != row.chunks.end();
    };
    EXPECT_EQ(back.icc, has("iCCP") ? ancillary.icc : Bytes{}) << row.name;
    EXPECT_EQ(back.exif, has("eXIf") ? ancillary.exif : Bytes{}) << row.name;
    EXPECT_EQ(back.xmp, has("iTXt") ? ancillary.xmp : std::string()) << row.name;
    // This has to be an ASSERT: it guarantees that a pHYs read back was also expected, and thus
    // that ancillary.phys holds a value when it is dereferenced below.
    ASSERT_EQ(back.phys.has_value(), has("pHYs")) << row.name;
    if (back.phys) {
        EXPECT_EQ(back.phys->x, ancillary.phys->x) << row.name;
        EXPECT_EQ(back.phys->y, ancillary.phys->y) << row.name;
        // In libpng unit 1 is the metre and 0 is unknown, which leaves only a ratio, such as the 3
        // to 2 of AspectOnly.
        EXPECT_EQ(back.phys->unit, ancillary.phys->per_metre ? 1 : 0) << row.name;
    }
    // The pixels are those of the PNG without chunks, band for band.
    const Bytes plain = encode_png(img, 2);
    const Bytes both = file_bytes(path);
    const std::vector<Chunk> mine = png_chunks(path);
    const std::vector<Chunk> theirs = png_chunks(written(dir, std::string(row.name) + "_plain", plain));
    // The IDAT chunks are kept apart and not joined, so the data must also be split at the same
    // places.
    std::vector<Bytes> mineData, theirData;
    for (const Chunk &c : mine)
        if (c.type == "IDAT" || c.type == "IHDR")
            mineData.push_back(c.data);
    for (const Chunk &c : theirs)
        if (c.type == "IDAT" || c.type == "IHDR")
            theirData.push_back(c.data);
    EXPECT_EQ(mineData, theirData) << row.name;
    // Equal sizes are allowed because a refused or empty row adds no bytes.
    EXPECT_GE(both.size(), plain.size()) << row.name;
}

// The prefix makes the suite Chunks/PngAncillaryChunks, apart from the plain TEST below.
// GoogleTest needs the generated names to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Chunks, PngAncillaryChunks, ::testing::ValuesIn(chunk_rows()),
                         [](const ::testing::TestParamInfo<ChunkRow> &param) { return std::string(param.param.name); });

// A picture still being painted gets the same chunks when it is finished.
TEST(PngAncillaryChunks, GrowingPngWritesThemAtTheEnd)
{
    const cv::Mat img = picture(3);
    const PngAncillary ancillary{file_bytes(kColord + "ProPhotoRGB.icc"), PngPhys{2835, 2835, true}, tiff_exif(),
                                 "<x/>"};
    vemora::GrowingPng growing(img);
    // Only 20 of the 40 rows are reported final, so finish is called with the other half still
    // outstanding.
    growing.rows_final(img.rows / 2);
    // The first arguments differ, 3 and 1, yet the bytes must be identical.
    EXPECT_EQ(growing.finish(3, ancillary), encode_png(img, 1, ancillary));
}

} // namespace
