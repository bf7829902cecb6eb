// SPDX-License-Identifier: GPL-3.0-or-later
// Which profiles count as sRGB, and the facts read from files whose
// resolution or metadata blocks say different things or nothing sound.
#include "profiled_pictures.h"

#include "conversion/conversion.h"
#include "input/colour_profile.h"
#include "input/picture_facts.h"
#include "support/recording_host.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>

namespace {

using namespace vemora;
using namespace vemora::testing;

// Checks profiles, resolutions and damaged metadata blocks through three tables of cases, and the
// pixel conversion through one plain test. Profile bytes go straight to the sRGB check, while the
// other two tables first write a small JPEG to a temporary folder, add tags or a raw segment, and
// then read its facts or convert it. A row's name becomes the end of its test's name, so it must
// be unique in its table and hold no spaces. Several cases read installed profiles from the folder
// named here.
const std::string kColord = "/usr/share/color/icc/colord/";

struct SrgbRow {
    const char *name;
    // Called in the test body, so building the table reads no profile file and a missing one shows
    // up in its own case.
    std::function<Bytes()> profile;
    bool srgb;
};

// GoogleTest finds this by the argument's type and prints the name where it would otherwise dump
// the row's raw bytes.
void PrintTo(const SrgbRow &row, std::ostream *os) { *os << row.name; }

std::vector<SrgbRow> srgb_rows()
{
    // White point first, then red, green and blue, each as x and y. The two sets share the white
    // and the blue, so DisplayP3 has to be told apart by red and green alone.
    const Chromaticities srgbPrimaries{0.3127, 0.3290, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06};
    const Chromaticities p3{0.3127, 0.3290, 0.680, 0.320, 0.265, 0.690, 0.150, 0.060};
    // The lambdas hold the primaries by copy, since they run after this function has returned and
    // its locals are gone.
    return {
        {"ColordSrgb", [] { return file_bytes(kColord + "sRGB.icc"); }, true},
        // Made from the primaries: colorants differ from colord's in the
        // fourth decimal, and bytes everywhere.
        {"SrgbMadeFromPrimaries", [srgbPrimaries] { return make_rgb_profile(srgbPrimaries); }, true},
        {"AdobeRgb", [] { return file_bytes(kColord + "AdobeRGB1998.icc"); }, false},
        {"ProPhoto", [] { return file_bytes(kColord + "ProPhotoRGB.icc"); }, false},
        {"DisplayP3", [p3] { return make_rgb_profile(p3); }, false},
        // sRGB's primaries with another curve.
        {"Rec709Curve", [] { return file_bytes(kColord + "Rec709.icc"); }, false},
        {"LinearSrgb", [srgbPrimaries] { return make_rgb_profile(srgbPrimaries, true); }, false},
        {"Grey", [] { return grey_profile(); }, false},
        {"Garbage", [] { return Bytes(300, 0x41); }, false},
        {"Nothing", [] { return Bytes{}; }, false},
    };
}

class SrgbProfiles : public ::testing::TestWithParam<SrgbRow> {};

TEST_P(SrgbProfiles, AreKnownByColorantsAndCurves)
{
    const SrgbRow &row = GetParam();
    const Bytes profile = row.profile();
    EXPECT_EQ(is_srgb_profile(profile), row.srgb) << row.name;
}

INSTANTIATE_TEST_SUITE_P(Profiles, SrgbProfiles, ::testing::ValuesIn(srgb_rows()),
                         [](const ::testing::TestParamInfo<SrgbRow> &param) { return std::string(param.param.name); });

// The same colour goes through a four-channel and a three-channel picture, and both must match
// what lcms_to_srgb gives for the three-channel one, to the exact byte.
TEST(SrgbTransform, ConvertsInPlaceAndLeavesAlpha)
{
    const Bytes adobe = file_bytes(kColord + "AdobeRGB1998.icc");
    const std::unique_ptr<SrgbTransform> transform = SrgbTransform::from_profile(adobe);
    ASSERT_TRUE(transform);
    cv::Mat bgra(2, 3, CV_8UC4, cv::Scalar(40, 160, 210, 77));
    cv::Mat bgr(2, 3, CV_8UC3, cv::Scalar(40, 160, 210));
    // Taken before the in-place calls below, which overwrite the source pixels.
    const cv::Mat want = lcms_to_srgb(adobe, bgr);
    transform->to_srgb_in_place(bgra);
    transform->to_srgb_in_place(bgr);
    for (int x = 0; x < 3; ++x) {
        // Reads the second row, so a conversion that stopped after the first would fail here.
        const cv::Vec4b a = bgra.at<cv::Vec4b>(1, x);
        EXPECT_EQ(cv::Vec3b(a[0], a[1], a[2]), want.at<cv::Vec3b>(1, x));
        EXPECT_EQ(a[3], 77);
        EXPECT_EQ(bgr.at<cv::Vec3b>(1, x), want.at<cv::Vec3b>(1, x));
    }
    EXPECT_FALSE(SrgbTransform::from_profile(Bytes(300, 0x41)));
}

// A resolution read from a JPEG's JFIF density and EXIF tags.
struct ResolutionRow {
    const char *name;
    int jfif_unit, jfif_x, jfif_y;
    // Tag names with their values as text; when empty, no tags are written and the JFIF density
    // stands alone.
    std::vector<std::pair<std::string, std::string>> exif;
    // Empty when the file should yield no resolution at all.
    std::optional<PrintResolution> want;
};

void PrintTo(const ResolutionRow &row, std::ostream *os) { *os << row.name; }

std::vector<ResolutionRow> resolution_rows()
{
    // Dots per inch to dots per metre, an inch being 0.0254 m: 300 becomes about 11811.02.
    const auto dpi = [](double d) { return PrintResolution{d / 0.0254, d / 0.0254, true}; };
    // A known unit gives dots per metre: 50 per centimetre becomes 5000. Without one just the
    // ratio is kept, so 2 to 1 stays 2 and 1 with per_metre false, and a JFIF ratio of 1 to 1
    // counts as nothing. An EXIF ratio therefore yields to a JFIF density of 96 dpi, yet is used
    // when JFIF has 1 to 1.
    return {
        {"JfifDpi", 1, 300, 300, {}, dpi(300)},
        {"JfifDotsPerCentimetre", 2, 50, 25, {}, PrintResolution{5000, 2500, true}},
        {"JfifSquareAspectSaysNothing", 0, 1, 1, {}, std::nullopt},
        {"JfifAspect", 0, 2, 1, {}, PrintResolution{2, 1, false}},
        {"ExifInchesWinOverJfif", 1, 72, 72,
         {{"Exif.Image.XResolution", "300/1"}, {"Exif.Image.YResolution", "300/1"}, {"Exif.Image.ResolutionUnit", "2"}},
         dpi(300)},
        {"ExifCentimetres", 0, 1, 1,
         {{"Exif.Image.XResolution", "40/1"}, {"Exif.Image.YResolution", "40/1"}, {"Exif.Image.ResolutionUnit", "3"}},
         PrintResolution{4000, 4000, true}},
        {"ExifWithoutUnitTagIsInches", 0, 1, 1,
         {{"Exif.Image.XResolution", "150/1"}, {"Exif.Image.YResolution", "150/1"}}, dpi(150)},
        {"ExifWithoutUnitLosesToJfifDpi", 1, 96, 96,
         {{"Exif.Image.XResolution", "2/1"}, {"Exif.Image.YResolution", "1/1"}, {"Exif.Image.ResolutionUnit", "1"}},
         dpi(96)},
        {"ExifAspect", 0, 1, 1,
         {{"Exif.Image.XResolution", "2/1"}, {"Exif.Image.YResolution", "1/1"}, {"Exif.Image.ResolutionUnit", "1"}},
         PrintResolution{2, 1, false}},
    };
}

class Resolutions : public ::testing::TestWithParam<ResolutionRow> {};

TEST_P(Resolutions, FollowExifThenTheContainer)
{
    const ResolutionRow &row = GetParam();
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/r.jpg";
    write_jpeg(path, cv::Mat(8, 8, CV_8UC3, cv::Scalar(1, 2, 3)), row.jfif_unit, row.jfif_x, row.jfif_y);
    if (!row.exif.empty())
        write_tags(path, {{}, row.exif, {}});
    const PictureFacts facts = read_picture_facts(path);
    // Stops the test on a mismatch, because the lines below dereference both values once the
    // wanted one is present.
    ASSERT_EQ(facts.resolution.has_value(), row.want.has_value()) << row.name;
    if (row.want) {
        // A small tolerance, as the division by 0.0254 is not exact in binary.
        EXPECT_NEAR(facts.resolution->x, row.want->x, 1e-6) << row.name;
        EXPECT_NEAR(facts.resolution->y, row.want->y, 1e-6) << row.name;
        EXPECT_EQ(facts.resolution->per_metre, row.want->per_metre) << row.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Jpegs, Resolutions, ::testing::ValuesIn(resolution_rows()),
                         [](const ::testing::TestParamInfo<ResolutionRow> &param) {
                             return std::string(param.param.name);
                         });

// Splices a segment in after a JPEG's start marker.
void add_segment(const std::string &path, unsigned char marker, const Bytes &body)
{
    Bytes bytes = file_bytes(path);
    // The stored length counts its own two bytes but not the marker. A body of 214 bytes gives
    // 216, written high byte first as 0x00 0xD8; two bytes limit the body to 65533.
    const std::size_t length = body.size() + 2;
    Bytes segment{0xFF, marker, static_cast<unsigned char>(length >> 8), static_cast<unsigned char>(length)};
    segment.insert(segment.end(), body.begin(), body.end());
    bytes.insert(bytes.begin() + 2, segment.begin(), segment.end());
    // Opening the stream empties the file, so its bytes had to be read before this. The unnamed
    // stream closes at the end of the statement, which leaves the file complete for the next
    // reader.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// Prefixes with zero bytes inside must come as a string built with an explicit length, since one
// made from the bare literal would end at the first zero.
Bytes with_prefix(const std::string &prefix, Bytes rest)
{
    Bytes bytes(prefix.begin(), prefix.end());
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

struct DamagedRow {
    const char *name;
    // The segment's second byte, written after 0xFF; it decides which kind of block a reader takes
    // the body for.
    unsigned char marker;
    Bytes body;
};

void PrintTo(const DamagedRow &row, std::ostream *os) { *os << row.name; }

// Damaged blocks beside sound pixels: the picture converts, without them.
class DamagedBlocks : public ::testing::TestWithParam<DamagedRow> {};

TEST_P(DamagedBlocks, NeverRefuseAPicture)
{
    const DamagedRow &row = GetParam();
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    const std::string path = root + "/d.jpg";
    write_jpeg(path, cv::Mat(48, 64, CV_8UC3, cv::Scalar(10, 90, 200)));
    add_segment(path, row.marker, row.body);
    ConversionRequest request;
    request.image_path = path;
    request.output_dir = root;
    // Spares the request a centre of its own.
    request.center_in_middle = true;
    request.net.det_area_size = 8;
    request.net.first_row = 2;
    request.net.increment = 1.3;
    RecordingHost host;
    const ConversionOutcome outcome = convert_picture(request, host);
    ASSERT_TRUE(outcome.ok()) << row.name << ": " << outcome.error_text();
    const std::vector<std::string> chunks = chunk_types(png_chunks(output_path_of(outcome.outputs, OutputKind::Colour)));
    // The exact list shows that no profile, EXIF or text chunk was carried into the output.
    EXPECT_EQ(chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"})) << row.name;
    // One warning in all, so a block must be neither dropped silently nor reported twice.
    EXPECT_EQ(outcome.warnings, std::vector<std::string>{metadata_unreadable_wording()}) << row.name;
}

// Each body opens with a genuine signature, so that it is recognised before its content fails. In
// ExifDirectoryPastItsEnd the directory offset is 0x7FFFFFF0, in a block ten bytes long.
INSTANTIATE_TEST_SUITE_P(
    Jpegs, DamagedBlocks,
    ::testing::Values(DamagedRow{"ExifOfGarbage", 0xE1, with_prefix(std::string("Exif\0\0", 6), Bytes(40, 0xEE))},
                      DamagedRow{"ExifDirectoryPastItsEnd", 0xE1,
                                 with_prefix(std::string("Exif\0\0", 6),
                                             {'M', 'M', 0, 42, 0x7F, 0xFF, 0xFF, 0xF0, 0, 0})},
                      DamagedRow{"ProfileOfGarbage", 0xE2,
                                 with_prefix(std::string("ICC_PROFILE\0\1\1", 14), Bytes(200, 0x33))},
                      DamagedRow{"XmpCutShort", 0xE1,
                                 with_prefix(std::string("http://ns.adobe.com/xap/1.0/\0", 29), Bytes(5, '<'))}),
    [](const ::testing::TestParamInfo<DamagedRow> &param) { return std::string(param.param.name); });

} // namespace
