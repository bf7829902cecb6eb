// SPDX-License-Identifier: GPL-3.0-or-later
// What a picture's file says beside its pixels reaches the outputs: the
// profile, EXIF, XMP and the resolution in the colour PNG, sRGB colours in
// the SVG, a grey or CMYK profile's colours converted.
#include "profiled_pictures.h"

#include "conversion/conversion.h"
#include "input/picture_facts.h"
#include "support/recording_host.h"
#include "support/still_writers.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

namespace {

using namespace vemora;
using namespace vemora::testing;

// File names are joined straight onto this, so the closing slash must stay. The profiles come from
// the system, and the tests need them installed there.
const std::string kColord = "/usr/share/color/icc/colord/";
// Exiv2 rewrites the packet when it stores it, so the outputs are not compared with this text. The
// creator element is looked for word for word, though, and must match the search in the test.
const std::string kXmp = "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
                         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                         "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\" "
                         "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:creator><rdf:Seq><rdf:li>Ann "
                         "Artist</rdf:li></rdf:Seq></dc:creator></rdf:Description></rdf:RDF></x:xmpmeta>"
                         "<?xpacket end=\"w\"?>";

// Flat patches around a flat middle, so that a JPEG at quality 100 keeps
// the middle's colour and every block takes one patch's colour.
constexpr int kWidth = 96, kHeight = 64;
// Blue, green, red, as OpenCV stores a pixel.
const cv::Vec3b kMiddle(40, 160, 210);
constexpr unsigned char kGrey = 100;
const cv::Vec4b kInk(30, 200, 90, 60); // CMYK samples as stored, inverted

// The callback gets the patch's column and row, not the pixel's: with patches of 16 pixels these
// run from 0 to 5 and from 0 to 3. Pixel must agree with type, as at() reinterprets the stored
// bytes.
template <typename Pixel>
cv::Mat patches(int type, const std::function<Pixel(int, int)> &around)
{
    cv::Mat picture(kHeight, kWidth, type);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            picture.at<Pixel>(y, x) = around(x / 16, y / 16);
    return picture;
}

// Covers x 24 to 71 and y 16 to 47, around the picture's centre at (48, 32). The edges fall on
// multiples of 8, the size of a JPEG block, so no such block mixes the middle with a patch. The
// centre stays inside when the picture is turned on its side.
const cv::Rect kMiddleArea(24, 16, 48, 32);

cv::Mat colour_patches()
{
    // With i up to 5 and j up to 3 the channels reach at most 150, 180 and 200, so the casts to a
    // byte lose nothing.
    cv::Mat picture = patches<cv::Vec3b>(CV_8UC3, [](int i, int j) {
        return cv::Vec3b(static_cast<uchar>(30 * i), static_cast<uchar>(60 * j), static_cast<uchar>(200 - 20 * i));
    });
    // The region is a view into the same pixels, so setTo changes picture itself.
    picture(kMiddleArea).setTo(cv::Scalar(kMiddle[0], kMiddle[1], kMiddle[2]));
    return picture;
}

cv::Mat cmyk_patches()
{
    cv::Mat picture = patches<cv::Vec4b>(CV_8UC4, [](int i, int j) {
        return cv::Vec4b(static_cast<uchar>(40 * i), static_cast<uchar>(255 - 50 * j), 128, 255);
    });
    picture(kMiddleArea).setTo(cv::Scalar(kInk[0], kInk[1], kInk[2], kInk[3]));
    return picture;
}

// These are the tags that strip_metadata must drop. The test repeats their values, so both places
// have to change together.
const std::vector<std::pair<std::string, std::string>> kPersonal{
    {"Exif.Image.Artist", "Ann Artist"}, {"Exif.Image.Copyright", "(c) Ann Artist"}};

// Takes the first list by value and extends that copy, so kPersonal stays as it is for the other
// rows.
std::vector<std::pair<std::string, std::string>> with(std::vector<std::pair<std::string, std::string>> tags,
                                                      const std::vector<std::pair<std::string, std::string>> &more)
{
    tags.insert(tags.end(), more.begin(), more.end());
    return tags;
}

// Tells how the colour PNG's middle is judged. AsDecoded expects no warning; the other two expect
// the colours to be converted to sRGB and one warning that says so.
enum class Colours { AsDecoded, FromGrey, FromCmyk };

// One input and what must arrive in the outputs. The rows fill it by position, so a new field
// belongs at the end with a default, or the values after it shift.
struct Row {
    const char *name;
    // Writes the input into the folder and returns its path.
    std::function<std::string(const std::string &dir)> make;
    Bytes input_profile;   // what the file carries
    bool profile_kept;     // the colour PNG's iCCP is the input's profile
    bool svg_converted;    // the SVG's fills are the colour PNG's through the profile
    bool exif;             // Artist and Copyright are carried, with Orientation 1
    bool xmp;              // the XMP packet is carried
    // What the pHYs chunk must hold. No value means that the chunk must be missing from both PNGs.
    std::optional<PngPhysIn> phys;
    bool turned = false;   // stored on its side (Orientation 6)
    Colours colours = Colours::AsDecoded;
    // Passed on as the request's strip_metadata. The profile and the resolution are still expected
    // then, the EXIF and XMP are not.
    bool strip = false;
    bool detail_image = false; // the SVG's detail area as one embedded picture
};

// gtest finds this by its name and prints the row's name in place of the struct's raw bytes.
void PrintTo(const Row &row, std::ostream *os) { *os << row.name; }

// Called while gtest puts its list of tests together. The profiles are loaded then, but each input
// file is written later, when its test calls make.
std::vector<Row> rows()
{
    const Bytes adobe = file_bytes(kColord + "AdobeRGB1998.icc");
    const Bytes prophoto = file_bytes(kColord + "ProPhotoRGB.icc");
    const Bytes srgb = file_bytes(kColord + "sRGB.icc");
    const Bytes p3 = display_p3_profile();
    const Bytes grey = grey_profile();
    const Bytes cmyk = cmyk_profile();
    // Shared by three rows that differ in the options of the conversion. The profile is captured
    // by value because the lambda is called after this function has returned.
    const auto adobe_jpeg = [adobe](const std::string &dir) {
        const std::string path = dir + "/adobe.jpg";
        write_jpeg(path, colour_patches(), 1, 72, 72);
        write_tags(path, {adobe,
                          with(kPersonal, {{"Exif.Image.Orientation", "6"},
                                           {"Exif.Image.XResolution", "300/1"},
                                           {"Exif.Image.YResolution", "300/1"},
                                           {"Exif.Image.ResolutionUnit", "2"}}),
                          kXmp});
        return path;
    };
    // The pHYs values are pixels per metre: 300 per inch / 0.0254 = 11811 after rounding. The
    // profile_kept and svg_converted columns part ways for sRGB, where the profile is carried but
    // the fills already have the right colours.
    return {
        // EXIF's 300 dpi wins over JFIF's 72.
        {"AdobeRgbJpegWithExifAndXmp", adobe_jpeg, adobe, true, true, true, true, PngPhysIn{11811, 11811, 1}, true},
        {"StripMetadataKeepsProfileAndResolution", adobe_jpeg, adobe, true, true, false, false, PngPhysIn{11811, 11811, 1},
         true, Colours::AsDecoded, true},
        {"AdobeRgbDetailAsOnePicture", adobe_jpeg, adobe, true, true, true, true, PngPhysIn{11811, 11811, 1}, true,
         Colours::AsDecoded, false, true},
        {"DisplayP3JpegWithJfifDensity",
         [p3](const std::string &dir) {
             const std::string path = dir + "/p3.jpg";
             // Unit 2 is dots per centimetre in JFIF, so 40 becomes 4000 per metre. The tags of
             // this file hold no resolution that could override it.
             write_jpeg(path, colour_patches(), 2, 40, 40);
             write_tags(path, {p3, kPersonal, kXmp});
             return path;
         },
         p3, true, true, true, true, PngPhysIn{4000, 4000, 1}},
        {"ProPhotoJpegAlone",
         [prophoto](const std::string &dir) {
             const std::string path = dir + "/prophoto.jpg";
             write_jpeg(path, colour_patches());
             write_tags(path, {prophoto, {}, {}});
             return path;
         },
         prophoto, true, true, false, false, std::nullopt},
        {"SixteenBitTiffWithProfile",
         [adobe](const std::string &dir) {
             const std::string path = dir + "/deep.tif";
             cv::Mat deep;
             // 257 stretches a byte over the full 16 bits exactly, as 255 * 257 = 65535, so every
             // value can be brought back to its byte without loss.
             colour_patches().convertTo(deep, CV_16UC3, 257);
             cv::imwrite(path, deep);
             write_tags(path, {adobe, kPersonal, {}});
             return path;
         },
         adobe, true, true, true, false, std::nullopt},
        {"PngWithIccpAndPhys",
         [prophoto](const std::string &dir) {
             const std::string path = dir + "/tagged.png";
             write_png(path, colour_patches(), prophoto, PngPhysIn{3780, 3780, 1});
             return path;
         },
         prophoto, true, true, false, false, PngPhysIn{3780, 3780, 1}},
        {"PngAspectOnly",
         [](const std::string &dir) {
             const std::string path = dir + "/aspect.png";
             // Unit 0 gives the pixel's aspect and no length. The 2 to 1 must come through
             // unscaled, and without a profile beside it.
             write_png(path, colour_patches(), {}, PngPhysIn{2, 1, 0});
             return path;
         },
         {}, false, false, false, false, PngPhysIn{2, 1, 0}},
        {"SrgbJpegKeepsItsFills",
         [srgb](const std::string &dir) {
             const std::string path = dir + "/srgb.jpg";
             write_jpeg(path, colour_patches());
             write_tags(path, {srgb, {}, {}});
             return path;
         },
         srgb, true, false, false, false, std::nullopt},
        {"GreyJpegWithGreyProfile",
         [grey](const std::string &dir) {
             const std::string path = dir + "/grey.jpg";
             // A single channel, so the grey profile fits the data. The colour PNG holds colours
             // converted to sRGB, and carrying the grey profile along would describe them wrongly.
             cv::Mat picture(kHeight, kWidth, CV_8UC1, cv::Scalar(200));
             picture(kMiddleArea).setTo(kGrey);
             write_jpeg(path, picture);
             write_tags(path, {grey, {}, {}});
             return path;
         },
         grey, false, false, false, false, std::nullopt, false, Colours::FromGrey},
        {"CmykJpegWithProfileOnItsSide",
         [cmyk](const std::string &dir) {
             const std::string path = dir + "/cmyk.jpg";
             write_jpeg(path, cmyk_patches());
             // Here the turn and the conversion of the colours meet in one input. The sides must
             // come out swapped and the converted ink must still be found in the middle.
             write_tags(path, {cmyk, with(kPersonal, {{"Exif.Image.Orientation", "6"}}), {}});
             return path;
         },
         cmyk, false, false, true, false, std::nullopt, true, Colours::FromCmyk},
        // libheif turns it by its irot; the EXIF's Orientation is not applied again.
        {"HeicWithProfileAndExifOnItsSide",
         [adobe](const std::string &dir) {
             const std::string path = dir + "/turned.heic";
             // The turn is given twice, once for the HEIF itself and once in the EXIF block.
             // Applied twice it would make a half turn, and the swapped sides the test expects
             // would be missing.
             const Bytes heic = heif_of(colour_patches(), {false, 6, adobe, exif_block(with(kPersonal, {{"Exif.Image.Orientation", "6"}}))});
             std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(heic.data()),
                                                         static_cast<std::streamsize>(heic.size()));
             return path;
         },
         adobe, true, true, true, false, std::nullopt, true},
        {"AvifWithDisplayP3",
         [p3](const std::string &dir) {
             const std::string path = dir + "/p3.avif";
             // Orientation 3 is a half turn, which keeps width and height, so this row is not
             // marked as turned.
             const Bytes avif = heif_of(colour_patches(), {true, 3, p3, {}});
             std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(avif.data()),
                                                         static_cast<std::streamsize>(avif.size()));
             return path;
         },
         p3, true, true, false, false, std::nullopt},
        {"PlainJpegCarriesNothing",
         [](const std::string &dir) {
             const std::string path = dir + "/plain.jpg";
             // The file gets no density here, and none may be made up: the row expects no pHYs
             // chunk.
             write_jpeg(path, colour_patches());
             return path;
         },
         {}, false, false, false, false, std::nullopt},
    };
}

// A rect's corner and its fill, held in OpenCV's channel order so that it compares directly with a
// pixel of the colour PNG.
struct SvgRect {
    int x, y;
    cv::Vec3b bgr;
};

std::vector<SvgRect> svg_rects(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string svg = text.str();
    // Expects x and y first, as whole numbers, and the fill as rgb(). The [^>]* keeps a match
    // within one tag. A rect written in another way is passed over without an error, so a change
    // to the SVG's form shows up in the count the test checks.
    static const std::regex rect(R"re(<rect x="(\d+)" y="(\d+)"[^>]*fill="rgb\((\d+), (\d+), (\d+)\)")re");
    std::vector<SvgRect> rects;
    // The matches point into svg, so the text has to outlive the loop.
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), rect); it != std::sregex_iterator(); ++it) {
        const std::smatch &m = *it;
        // Groups 3 to 5 are red, green and blue, and are put in from last to first to make blue,
        // green, red.
        rects.push_back({std::stoi(m[1]), std::stoi(m[2]),
                         cv::Vec3b(static_cast<uchar>(std::stoi(m[5])), static_cast<uchar>(std::stoi(m[4])),
                                   static_cast<uchar>(std::stoi(m[3])))});
    }
    return rects;
}

// The SVG's one embedded picture, decoded, and where it stands.
struct SvgImage {
    int x = 0, y = 0;
    cv::Mat pixels;
};

// Takes the first embedded picture it finds. When there is none the result has empty pixels, which
// the caller must check before it reads them.
SvgImage svg_image(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string svg = text.str();
    static const std::regex image(R"re(<image x="(\d+)" y="(\d+)"[^>]*base64,([^"]+)")re");
    std::smatch m;
    if (!std::regex_search(svg, m, image))
        return {};
    const QByteArray png = QByteArray::fromBase64(QByteArray::fromStdString(m[3]));
    const std::vector<uchar> bytes(png.begin(), png.end());
    return {std::stoi(m[1]), std::stoi(m[2]), cv::imdecode(bytes, cv::IMREAD_COLOR)};
}

// The worst channel decides, so a shift in one colour is not averaged away: (40, 160, 210) against
// (42, 159, 210) gives 2.
int largest_difference(const cv::Vec3b &a, const cv::Vec3b &b)
{
    int most = 0;
    for (int c = 0; c < 3; ++c)
        most = std::max(most, std::abs(int{a[c]} - int{b[c]}));
    return most;
}

class CarriedFacts : public ::testing::TestWithParam<Row> {
protected:
    QTemporaryDir dir;
};

// Converts one input and compares the outputs with its row. The colour PNG is checked first,
// because its pixels then serve as the reference for the SVG's fills and embedded picture.
TEST_P(CarriedFacts, ReachTheOutputs)
{
    const Row &row = GetParam();
    ASSERT_TRUE(dir.isValid());
    const std::string root = dir.path().toStdString();
    const std::string input = row.make(root);

    ConversionRequest request;
    request.image_path = input;
    request.output_dir = root;
    // Puts the detail area of 10 pixels inside the flat middle, away from the patch borders.
    request.center_in_middle = true;
    request.net.det_area_size = 10;
    request.net.first_row = 2;
    request.net.increment = 1.3;
    request.strip_metadata = row.strip;
    request.svg_detail = row.detail_image ? SvgDetail::Image : SvgDetail::Rects;
    RecordingHost host;
    const ConversionOutcome outcome = convert_picture(request, host);
    ASSERT_TRUE(outcome.ok()) << row.name << ": " << outcome.error_text();

    const std::string colourPath = output_path_of(outcome.outputs, OutputKind::Colour);
    // Read back through libpng rather than the program's own code, so an error made in writing
    // cannot be cancelled by the same error in reading.
    const LibpngReadBack colour = read_with_libpng(colourPath);
    EXPECT_TRUE(colour.clean) << row.name << ": libpng found fault with the colour PNG";
    EXPECT_EQ(colour.icc, row.profile_kept ? row.input_profile : Bytes{}) << row.name;
    // Stops on a mismatch, since the lines below read both values as soon as the row has one.
    ASSERT_EQ(colour.phys.has_value(), row.phys.has_value()) << row.name;
    if (row.phys) {
        EXPECT_EQ(colour.phys->x, row.phys->x) << row.name;
        EXPECT_EQ(colour.phys->y, row.phys->y) << row.name;
        EXPECT_EQ(colour.phys->unit, row.phys->unit) << row.name;
    }
    // The chunks in libpng's order, before the pixels.
    std::vector<std::string> expected{"IHDR"};
    if (row.profile_kept)
        expected.emplace_back("iCCP");
    if (row.phys)
        expected.emplace_back("pHYs");
    if (row.exif)
        expected.emplace_back("eXIf");
    if (row.xmp)
        expected.emplace_back("iTXt");
    expected.insert(expected.end(), {"IDAT", "IEND"});
    EXPECT_EQ(chunk_types(png_chunks(colourPath)), expected) << row.name;

    if (row.exif) {
        const ReadBack back = read_tags(colourPath);
        // The pixels are stored upright by now. Had the input's 6 been carried over, a viewer
        // would turn the picture a second time.
        EXPECT_EQ(back.exif_value("Exif.Image.Orientation"), "1") << row.name;
        EXPECT_EQ(back.exif_value("Exif.Image.Artist"), "Ann Artist") << row.name;
        EXPECT_EQ(back.exif_value("Exif.Image.Copyright"), "(c) Ann Artist") << row.name;
        // An empty value stands for a tag that is not there: no thumbnail may be carried over.
        EXPECT_EQ(back.exif_value("Exif.Thumbnail.JPEGInterchangeFormat"), "") << row.name;
    }
    // The packet as the input stores it (Exiv2 lays it out when writing).
    EXPECT_EQ(colour.xmp, row.xmp ? read_tags(input).xmp : std::string()) << row.name;
    if (row.xmp) {
        // Comparing the output with the input would also pass if both had lost the creator, so it
        // is looked for by itself.
        EXPECT_NE(colour.xmp.find("<rdf:li>Ann Artist</rdf:li>"), std::string::npos) << row.name;
    }

    // The net PNG carries the resolution alone.
    std::vector<std::string> netExpected{"IHDR"};
    if (row.phys)
        netExpected.emplace_back("pHYs");
    netExpected.insert(netExpected.end(), {"IDAT", "IEND"});
    EXPECT_EQ(chunk_types(png_chunks(output_path_of(outcome.outputs, OutputKind::Net))), netExpected) << row.name;

    const cv::Mat pixels = cv::imread(colourPath, cv::IMREAD_COLOR);
    // On its side the 96 x 64 input must come out 64 wide and 96 high. The checks below pick
    // pixels by position, so a wrong size ends the test here.
    ASSERT_EQ(pixels.cols, row.turned ? kHeight : kWidth) << row.name;
    ASSERT_EQ(pixels.rows, row.turned ? kWidth : kHeight) << row.name;
    const cv::Vec3b middle = pixels.at<cv::Vec3b>(pixels.rows / 2, pixels.cols / 2);
    if (row.colours == Colours::FromGrey) {
        // The wanted colour is worked out from the sample the input was made with, not from the
        // decoded file. The tolerance of 2 leaves room for JPEG loss and rounding.
        const cv::Vec3b want = lcms_to_srgb(row.input_profile, cv::Mat(1, 1, CV_8UC1, cv::Scalar(kGrey))).at<cv::Vec3b>(0, 0);
        EXPECT_LE(largest_difference(middle, want), 2) << row.name;
        // Guards the test itself: if the profile hardly changed the grey, an output without any
        // conversion would pass the check above.
        EXPECT_GT(largest_difference(want, cv::Vec3b(kGrey, kGrey, kGrey)), 10) << row.name << ": no test of a conversion";
    } else if (row.colours == Colours::FromCmyk) {
        const cv::Vec3b want = lcms_to_srgb(row.input_profile, cv::Mat(1, 1, CV_8UC4, cv::Scalar(kInk[0], kInk[1], kInk[2], kInk[3])))
                                   .at<cv::Vec3b>(0, 0);
        EXPECT_LE(largest_difference(middle, want), 2) << row.name;
        // OpenCV's own reading of the CMYK file goes without the profile. The wanted colour must
        // be well away from it, or the row would not tell the two ways apart.
        const cv::Mat naive = cv::imread(input, cv::IMREAD_COLOR);
        EXPECT_GT(largest_difference(want, naive.at<cv::Vec3b>(naive.rows / 2, naive.cols / 2)), 10)
            << row.name << ": no test of a conversion";
    }
    if (row.colours != Colours::AsDecoded) {
        // Asserted, because the next check reads the first warning.
        ASSERT_EQ(outcome.warnings.size(), 1u) << row.name;
        EXPECT_EQ(outcome.warnings[0], row.colours == Colours::FromGrey ? grey_profile_converted_wording()
                                                                          : cmyk_profile_converted_wording());
    } else {
        EXPECT_TRUE(outcome.warnings.empty()) << row.name;
    }

    // The embedded picture of the detail area: the colour PNG's pixels there, in sRGB.
    const std::string svgPath = output_path_of(outcome.outputs, OutputKind::Svg);
    if (row.detail_image) {
        const SvgImage image = svg_image(svgPath);
        ASSERT_FALSE(image.pixels.empty()) << row.name;
        // The rectangle comes from the SVG's x and y and the decoded size, so the picture must
        // stand at its true place at one pixel for each pixel. A wrong position would compare it
        // with other pixels.
        const cv::Mat detail = pixels(cv::Rect(image.x, image.y, image.pixels.cols, image.pixels.rows)).clone();
        const cv::Mat detailWant = lcms_to_srgb(row.input_profile, detail);
        int worstDetail = 0;
        for (int y = 0; y < detail.rows; ++y)
            for (int x = 0; x < detail.cols; ++x)
                worstDetail = std::max(worstDetail, largest_difference(image.pixels.at<cv::Vec3b>(y, x),
                                                                       detailWant.at<cv::Vec3b>(y, x)));
        EXPECT_LE(worstDetail, 2) << row.name;
        // One pixel is enough here, as the detail area lies in the flat middle. It must change by
        // more than the tolerance, or an unconverted picture would pass.
        EXPECT_GT(largest_difference(detailWant.at<cv::Vec3b>(0, 0), detail.at<cv::Vec3b>(0, 0)), 2)
            << row.name << ": no test of a conversion";
    }

    // Each fill: the colour PNG's pixel under the rect's corner, in sRGB.
    const std::vector<SvgRect> rects = svg_rects(svgPath);
    // Without this, a pattern that matches nothing would leave the loops below empty and the test
    // would pass.
    ASSERT_GT(rects.size(), 50u) << row.name;
    // Collects the corner pixels in a single row, so that one call converts them all. The column
    // is the index into rects.
    cv::Mat corners(1, static_cast<int>(rects.size()), CV_8UC3);
    for (std::size_t i = 0; i < rects.size(); ++i)
        corners.at<cv::Vec3b>(0, static_cast<int>(i)) = pixels.at<cv::Vec3b>(rects[i].y, rects[i].x);
    const cv::Mat want = row.svg_converted ? lcms_to_srgb(row.input_profile, corners) : corners;
    int worst = 0, changed = 0;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        worst = std::max(worst, largest_difference(rects[i].bgr, want.at<cv::Vec3b>(0, static_cast<int>(i))));
        changed += rects[i].bgr != corners.at<cv::Vec3b>(0, static_cast<int>(i));
    }
    // Converted fills may be off by 2 for rounding. Where no conversion is expected the fills must
    // equal the pixels exactly.
    EXPECT_LE(worst, row.svg_converted ? 2 : 0) << row.name;
    if (row.svg_converted) {
        // Staying within 2 of the wanted colours does not prove a conversion when a profile
        // changes little, so at least one fill must differ from its pixel.
        EXPECT_GT(changed, 0) << row.name << ": the fills were not converted";
    }
}

// The row's name becomes part of the test's name, so it must be unique and made of letters and
// digits, without spaces or dashes.
INSTANTIATE_TEST_SUITE_P(Inputs, CarriedFacts, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row> &param) { return std::string(param.param.name); });

} // namespace
