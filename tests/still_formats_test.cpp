// SPDX-License-Identifier: GPL-3.0-or-later
// The stills OpenCV does not read (HEIC, AVIF, GIF, animated WebP) and
// animated pictures: decoded as their own libraries decode them, converted
// as pictures whatever their names, an animation with one warning line.
#include "conversion/conversion.h"
#include "input/picture_input.h"
#include "input/still_formats.h"
#include "support/crafted_files.h"
#include "support/recording_host.h"
#include "support/still_writers.h"
#include "video/media_kind.h"

#include <QTemporaryDir>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace vemora;
using namespace vemora::testing;

namespace {

// Four quadrants of distinct colours with a gradient over them, on the GIF
// palette: every format below holds it exactly or nearly so, and a turn or
// a mirror shows.
cv::Mat quadrants(int width, int height, int shift)
{
    cv::Mat picture(height, width, CV_8UC3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // At 48 by 32 the right half starts at x = 24 and the bottom half at y = 16.
            const bool right = x >= width / 2, bottom = y >= height / 2;
            // Channels run blue, green, red. Blue tells left from right and green tells top from
            // bottom. With a shift of 102 green is 102 or 255, the most a byte holds, so a larger
            // shift would wrap.
            picture.at<cv::Vec3b>(y, x) = cv::Vec3b(static_cast<unsigned char>(right ? 204 : 51),
                                                    static_cast<unsigned char>((bottom ? 153 : 0) + shift),
                                                    static_cast<unsigned char>(x * 4 % 255));
        }
    // The GIF, WebP and PNG cases compare with this picture at a tolerance of 0, so it has to be
    // on the palette before it is encoded.
    return on_gif_palette(picture);
}

// The sides differ on purpose: a quarter turn gives 32 by 48, which a size check catches before a
// level is compared.
const cv::Mat kFirst = quadrants(48, 32, 0);
// Same layout with green 102 levels higher, so a decoder that returned the second frame would miss
// the exact match with kFirst.
const cv::Mat kSecond = quadrants(48, 32, 102);

double worst_level(const cv::Mat &a, const cv::Mat &b)
{
    // cv::norm throws on pictures of different size or type. A distance beyond every tolerance
    // makes the mismatch an ordinary failed expectation instead.
    if (a.size() != b.size() || a.type() != b.type())
        return 1e9;
    // The largest difference in a single channel of a single pixel, so one stray pixel is enough
    // to fail.
    return cv::norm(a, b, cv::NORM_INF);
}

std::string undecodable(const std::string &path)
{
    // Compared with EQ against what the readers report, so the wording and the path have to match
    // to the letter.
    return "The file \"" + path + "\" could not be read as a picture: it is not an image, is cut off, or its format "
           "is not supported.";
}

// From Debian's colord-data.
const Bytes &adobe_rgb()
{
    // Read once, on first use, and shared by the fixtures and the check that they still carry it.
    static const Bytes profile = read_bytes("/usr/share/color/icc/colord/AdobeRGB1998.icc");
    return profile;
}

struct StillCase {
    const char *name;
    Bytes bytes;
    cv::Mat expected;     // as its own library decodes it
    double tolerance;     // in levels
    std::string warning;  // the conversion's one warning; empty for a still
    bool profile;         // carries an ICC profile
};

std::vector<StillCase> still_cases()
{
    // The HEIF cases take their expected picture from libheif's decode of the same bytes, not from
    // kFirst. The loss from coding is then on both sides, and 2 levels are enough.
    const Bytes heic = heif_of(kFirst);
    // The options are, in order: AV1 coding, the orientation (1 is upright), the ICC profile and
    // the EXIF block.
    const Bytes avif = heif_of(kFirst, {true, 1, {}, {}});
    // Turned and carrying a profile, as phones write them.
    const Bytes turned_heic = heif_of(kFirst, {false, 6, adobe_rgb(), {}});
    // Orientation 5 combines a mirror with a quarter turn, so the decoded picture is 32 wide and
    // 48 high.
    const Bytes mirrored_avif = heif_of(kFirst, {true, 5, adobe_rgb(), {}});
    // The 2 is the number of frames given to gif_of and animated_webp_of below; the animated PNG
    // has a wording of its own.
    const std::string animation = "The picture is an animation of 2 frames: only its first frame was converted.";
    return {
        {"photo.heic", heic, libheif_decoded(heic), 2, "", false},
        {"photo.avif", avif, libheif_decoded(avif), 2, "", false},
        {"turned.heic", turned_heic, libheif_decoded(turned_heic), 2, "", true},
        {"mirrored.avif", mirrored_avif, libheif_decoded(mirrored_avif), 2, "", true},
        {"still.gif", gif_of({kFirst}), kFirst, 0, "", false},
        {"interlaced.gif", gif_of({kFirst}, true), kFirst, 0, "", false},
        {"animated.gif", gif_of({kFirst, kSecond}), kFirst, 0, animation, false},
        {"animated.webp", animated_webp_of({kFirst, kSecond}), kFirst, 0, animation, false},
        {"animated.png", apng_of({kFirst, kSecond}), kFirst, 0,
         "The picture is an animated PNG of 2 frames: only its default image was converted.", false},
    };
}

class StillFormats : public ::testing::Test {
protected:
    std::string write(const std::string &name, const Bytes &bytes)
    {
        // The full path is returned because the error messages quote it.
        const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        write_bytes(path, bytes);
        return path;
    }

    ConversionOutcome convert(const std::string &path)
    {
        ConversionRequest request;
        request.image_path = path;
        request.output_dir = dir.filePath("out").toStdString();
        // Does nothing when the folder is already there, so a test may convert many pictures into
        // the same one.
        std::filesystem::create_directories(request.output_dir);
        request.center_in_middle = true;
        request.net.det_area_size = 4;
        request.net.first_row = 2;
        request.net.increment = 1.2;
        RecordingHost host;
        return convert_picture(request, host);
    }

    // Googletest builds a new fixture for each test, and the folder is deleted with it, so no test
    // sees another's files.
    QTemporaryDir dir;
};

} // namespace

TEST_F(StillFormats, DecodeAsTheirOwnLibrariesFromFileMemoryAndForTheScreen)
{
    for (const StillCase &c : still_cases()) {
        // Stops here if the reference decode gave nothing, before the decoders under test are
        // blamed for it.
        ASSERT_FALSE(c.expected.empty()) << c.name;
        if (c.profile) {
            EXPECT_EQ(libheif_icc(c.bytes), adobe_rgb()) << c.name << ": the fixture lost its profile";
        }
        const std::string path = write(c.name, c.bytes);
        const DecodedPicture fromFile = decode_picture(path);
        // The path goes along with the bytes because a refusal names it, as the cut-off test below
        // expects.
        const DecodedPicture fromMemory = decode_picture_bytes(c.bytes, path);
        // The bounds are far larger than 48 by 32, so the copy must come back unshrunk and can be
        // compared pixel by pixel.
        const Result<ScreenCopy> screen = decode_screen_copy(path, cv::Size(4096, 4096));
        ASSERT_TRUE(fromFile && fromMemory && screen) << c.name << ": " << problem_text(fromFile);
        EXPECT_LE(worst_level(fromFile.value(), c.expected), c.tolerance) << c.name;
        EXPECT_LE(worst_level(fromMemory.value(), c.expected), c.tolerance) << c.name;
        EXPECT_LE(worst_level(screen->image, c.expected), c.tolerance) << c.name;
        // The full size is that of the picture as shown: for turned.heic 32 by 48, not the stored
        // 48 by 32.
        EXPECT_EQ(screen->full, c.expected.size()) << c.name;
    }
}

TEST_F(StillFormats, HeifTurnsAsItsPropertiesSayAndNotAgainForItsExif)
{
    // The expected picture is worked out by OpenCV from kFirst, so these cases check the turn
    // itself without relying on libheif's decode as the reference.
    struct Turn {
        const char *name;
        int orientation;      // written as irot/imir properties
        int exif_orientation; // written in the EXIF block alone
        std::function<cv::Mat(const cv::Mat &)> shown;
    };
    // The inner lambda captures the code by value because it outlives the call that makes it.
    const auto turned = [](int code) { return [code](const cv::Mat &m) { cv::Mat r; cv::rotate(m, r, code); return r; }; };
    const auto upright = [](const cv::Mat &m) { return m; };
    const std::vector<Turn> turns = {
        {"upright", 1, 1, upright},
        {"turned a quarter clockwise", 6, 1, turned(cv::ROTATE_90_CLOCKWISE)},
        {"turned half round", 3, 1, turned(cv::ROTATE_180)},
        {"turned a quarter anticlockwise", 8, 1, turned(cv::ROTATE_90_COUNTERCLOCKWISE)},
        {"mirrored", 2, 1, [](const cv::Mat &m) { cv::Mat r; cv::flip(m, r, 1); return r; }},
        // Phones write both; libheif's turn is the one that counts.
        {"EXIF alone says a quarter clockwise", 1, 6, upright},
        {"both say a quarter clockwise", 6, 6, turned(cv::ROTATE_90_CLOCKWISE)},
    };
    for (const bool av1 : {false, true})
        for (const Turn &t : turns) {
            const std::string name = std::string(av1 ? "AVIF " : "HEIC ") + t.name;
            // Orientation 1 stands for no EXIF block at all, not for a block that says upright.
            const Bytes exif = t.exif_orientation == 1 ? Bytes{} : tiff_orientation(static_cast<unsigned char>(t.exif_orientation));
            const std::string path = write(av1 ? "t.avif" : "t.heic", heif_of(kFirst, {av1, t.orientation, {}, exif}));
            const DecodedPicture decoded = decode_picture(path);
            ASSERT_TRUE(decoded) << name << ": " << problem_text(decoded);
            const cv::Mat expected = t.shown(kFirst);
            // This has to come before absdiff, which throws when the sizes differ.
            ASSERT_EQ(decoded->size(), expected.size()) << name;
            // Lossy coding moves levels a little; a wrong turn moves whole quadrants.
            cv::Mat difference;
            cv::absdiff(decoded.value(), expected, difference);
            // Index 0 is blue, 51 on the left and 204 on the right. A mirrored file decoded
            // without its mirror would average about 153 here, far above the limit of 6.
            EXPECT_LT(cv::mean(difference)[0], 6) << name;
        }
}

TEST_F(StillFormats, ConvertAsPicturesWithOneWarningForAnAnimation)
{
    for (const StillCase &c : still_cases()) {
        const ConversionOutcome outcome = convert(write(c.name, c.bytes));
        ASSERT_TRUE(outcome.ok()) << c.name << ": " << outcome.error_text();
        // The whole list is compared, so a repeated warning, or one for a still, fails as well.
        EXPECT_EQ(outcome.warnings, c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.warning})
            << c.name;
    }
    // A PNG and a JPEG say nothing.
    for (const char *name : {"plain.png", "plain.jpg"})
        EXPECT_TRUE(convert(write(name, encode(kFirst, name + 5))).warnings.empty()) << name;
}

TEST_F(StillFormats, KeepTransparencyWhereTheirFilesDeclareIt)
{
    // Opaque on the left, transparent in the middle, half on the right; black
    // (the GIF's transparent index) exactly where the alpha is 0.
    cv::Mat bgra;
    cv::cvtColor(kFirst, bgra, cv::COLOR_BGR2BGRA);
    for (int y = 0; y < bgra.rows; ++y)
        for (int x = 0; x < bgra.cols; ++x) {
            // A reference, so the assignments below change the picture itself.
            cv::Vec4b &p = bgra.at<cv::Vec4b>(y, x);
            if (x >= 16 && x < 32)
                p = {0, 0, 0, 0};
            else if (x >= 32)
                p[3] = 128;
        }
    // A GIF pixel is either opaque or transparent, so the right third is expected at 255 here,
    // where the other formats keep 128.
    cv::Mat gifAlpha(bgra.size(), CV_8U, cv::Scalar(255));
    gifAlpha.colRange(16, 32) = 0;
    std::vector<cv::Mat> planes;
    cv::split(bgra, planes);
    const cv::Mat webpAlpha = planes[3];
    cv::Mat bgr;
    // This drops the alpha without blending, so the middle columns stay pure black for the GIF's
    // transparent index to pick out.
    cv::cvtColor(bgra, bgr, cv::COLOR_BGRA2BGR);

    struct AlphaCase {
        const char *name;
        Bytes bytes;
        cv::Mat alpha;    // empty: the file declares none
        double tolerance; // of the alpha, in levels on average
    };
    // The last argument of gif_of is the transparent index. opaque.gif has the same black columns
    // but names no index, so black alone must not count as transparent.
    const std::vector<AlphaCase> cases = {
        {"alpha.heic", heif_of(bgra), webpAlpha, 3},
        {"alpha.avif", heif_of(bgra, {true, 1, {}, {}}), webpAlpha, 3},
        {"transparent.gif", gif_of({bgr}, false, 0), gifAlpha, 0},
        {"animated-transparent.gif", gif_of({bgr, kSecond}, false, 0), gifAlpha, 0},
        {"animated-alpha.webp", animated_webp_of({bgra, kSecond}), webpAlpha, 0},
        {"opaque.heic", heif_of(kFirst), {}, 0},
        {"opaque.gif", gif_of({bgr}), {}, 0},
        {"opaque-animated.webp", animated_webp_of({kFirst, kSecond}), {}, 0},
    };
    for (const AlphaCase &c : cases) {
        const std::string path = write(c.name, c.bytes);
        EXPECT_EQ(picture_declares_alpha(path), !c.alpha.empty()) << c.name;
        const DecodedPicture plain = decode_picture(path);
        const DecodedPicture withAlpha = decode_picture_with_alpha(path);
        ASSERT_TRUE(plain && withAlpha) << c.name << ": " << problem_text(withAlpha);
        if (c.alpha.empty()) {
            // worst_level also compares types, so a fourth channel added to a file without alpha
            // would fail here.
            EXPECT_EQ(worst_level(withAlpha.value(), plain.value()), 0) << c.name;
            continue;
        }
        // With fewer channels the split below would leave no got[3] to read.
        ASSERT_EQ(withAlpha->channels(), 4) << c.name;
        std::vector<cv::Mat> got;
        cv::split(withAlpha.value(), got);
        cv::Mat difference;
        cv::absdiff(got[3], c.alpha, difference);
        EXPECT_LE(cv::mean(difference)[0], c.tolerance) << c.name;
        cv::Mat colours;
        cv::cvtColor(withAlpha.value(), colours, cv::COLOR_BGRA2BGR);
        // Half-transparent pixels must keep their full colour: levels multiplied by the alpha
        // would be far from the plain decode's.
        EXPECT_LE(worst_level(colours, plain.value()), 2) << c.name << ": the colours differ from the plain decode's";
        // The conversion keeps it: its colour output has alpha.
        const ConversionOutcome outcome = convert(path);
        ASSERT_TRUE(outcome.ok()) << c.name << ": " << outcome.error_text();
        // Output is named after the part before the dot: alpha.heic gives alpha_color_output.png.
        const std::string stem = std::string(c.name).substr(0, std::string(c.name).find('.'));
        const cv::Mat output = cv::imread(dir.filePath("out").toStdString() + "/" + stem + "_color_output.png",
                                          cv::IMREAD_UNCHANGED);
        // A missing output fails here too, since imread then returns an empty picture, which
        // counts as one channel.
        EXPECT_EQ(output.channels(), 4) << c.name;
    }
}

TEST_F(StillFormats, ARenamedStillIsAPictureByItsContent)
{
    for (const StillCase &c : still_cases()) {
        // Gives names such as clip-photo.heic.mp4, whose last extension claims a video.
        const std::string path = write(std::string("clip-") + c.name + ".mp4", c.bytes);
        EXPECT_EQ(media_kind_of(path), MediaKind::Picture) << c.name;
        const DecodedPicture decoded = decode_picture(path);
        ASSERT_TRUE(decoded) << c.name << ": " << problem_text(decoded);
        EXPECT_LE(worst_level(decoded.value(), c.expected), c.tolerance) << c.name;
        EXPECT_TRUE(convert(path).ok()) << c.name;
    }
}

TEST_F(StillFormats, CutOffFilesAreRefusedClearly)
{
    for (const StillCase &c : still_cases()) {
        if (std::string(c.name).find(".png") != std::string::npos)
            continue; // a cut-off PNG is the PNG checks' matter
        const Bytes half = first_half(c.bytes);
        // Twenty bytes hold the signature that tells the format but no complete picture. Each case
        // must be at least that long for this range to be valid.
        const Bytes head(c.bytes.begin(), c.bytes.begin() + 20);
        // The first pair spells out its type so that the second can be a bare brace list.
        for (const auto &[cut, bytes] : {std::pair{"half", half}, {"20 bytes", head}}) {
            const std::string name = std::string(c.name) + ", " + cut;
            const std::string path = write(c.name, bytes);
            // Refused as the picture it begins as, not as a video.
            EXPECT_EQ(media_kind_of(path), MediaKind::Picture) << name;
            EXPECT_EQ(problem_text(decode_picture(path)), undecodable(path)) << name;
            EXPECT_EQ(problem_text(decode_picture_bytes(bytes, path)), undecodable(path)) << name;
            EXPECT_EQ(problem_text(decode_screen_copy(path, cv::Size(100, 100))), undecodable(path)) << name;
            const ConversionOutcome outcome = convert(path);
            EXPECT_EQ(outcome.error_text(), undecodable(path)) << name;
            // A cut-off animation must not give its frame warning either: the error is all that is
            // reported.
            EXPECT_TRUE(outcome.warnings.empty()) << name;
        }
    }
}

TEST_F(StillFormats, ThePixelCeilingIsCheckedFromTheHeader)
{
    // 933,150,000 and 933,156,000 pixels: just above the ceiling, with no pixels behind the claim.
    const std::vector<std::pair<const char *, Bytes>> claims = {
        {"claims.heic", heif_claiming(30000, 31105)},
        {"claims.gif", gif_claiming(36000, 25921)},
    };
    for (const auto &[name, bytes] : claims) {
        const std::string path = write(name, bytes);
        const std::string expected =
            "The picture \"" + path + "\" has more than 933,120,000 pixels, the most this program converts.";
        // Getting this message and not the unreadable-picture one shows that the size is judged
        // before decoding is tried.
        EXPECT_EQ(problem_text(decode_picture(path)), expected) << name;
        EXPECT_EQ(problem_text(decode_picture_bytes(bytes, path)), expected) << name;
    }
}
