// SPDX-License-Identifier: GPL-3.0-or-later
// Every kind of file a user may hand the converter: each is refused with a
// clear message and leaves an earlier output of the same name byte for byte
// as it was, or is converted as an ordinary colour picture.
#include "conversion/conversion.h"
#include "input/picture_input.h"
#include "support/crafted_files.h"
#include "support/picture_factory.h"
#include "support/recording_host.h"

#include <QImage>
#include <QTemporaryDir>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <filesystem>

using namespace vemora;
using namespace vemora::testing;

namespace {

// Writes awkward picture files into a fresh temporary folder, runs the real conversion on them and
// looks at both the outcome and the files left behind. Inputs lie in root and outputs go to the
// subfolder out, so whatever turns up in out comes from a conversion or was planted by the test.
// SetUp prepares both folders and a small sample picture before each test that uses this fixture.
// The cut-off JPEG test works without the fixture, because it only decodes and never converts.
class BadInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = dir.path().toStdString();
        out = root + "/out";
        std::filesystem::create_directory(out);
        photo = make_photo_like(64, 48);
    }

    // The settings are the same for each call, so a different outcome can only come from the file
    // itself. The host is local: a test that needs the recorded progress would have to keep it.
    ConversionOutcome convert(const std::string &path)
    {
        ConversionRequest r;
        r.image_path = path;
        r.output_dir = out;
        r.center_in_middle = true;
        r.net.det_area_size = 8;
        r.net.first_row = 2;
        r.net.increment = 1.2;
        RecordingHost host;
        return convert_picture(r, host);
    }

    // Deletes the folder with everything in it when the fixture goes, so the paths below are valid
    // only during the test.
    QTemporaryDir dir;
    std::string root, out;
    cv::Mat photo;
};

} // namespace

TEST_F(BadInput, RefusedWithAMessageAndEarlierOutputsUntouched)
{
    struct Case {
        const char *name;
        Bytes bytes;
        const char *expectedPart;
    };
    // The huge PNG is a header alone, claiming 3,600,000,000 pixels, so its message has to come
    // from the claimed size and not from pixel data. The two "half" files share one stem, and the
    // second case plants the old outputs anew.
    const Case cases[] = {
        {"empty.png", {}, "is empty"},
        {"notes.png", {'h', 'e', 'l', 'l', 'o', '\n'}, "could not be read as a picture"},
        {"half.png", first_half(encode(photo, ".png")), "could not be read as a picture"},
        {"half.jpg", first_half(encode(photo, ".jpg")), "is cut off"},
        {"huge.png", png_header_only(60000, 60000), "more than 933,120,000 pixels"},
    };
    for (const Case &c : cases) {
        const std::string path = root + "/" + c.name;
        write_bytes(path, c.bytes);
        // An earlier conversion's outputs under the same stem.
        const std::string stem = file_stem(path);
        for (const char *suffix : {"_net.png", "_color_output.png", "_output.svg"})
            write_bytes(out + "/" + stem + suffix, {'o', 'l', 'd'});

        const ConversionOutcome outcome = convert(path);
        EXPECT_NE(outcome.error_text().find(c.expectedPart), std::string::npos) << c.name << ": " << outcome.error_text();
        for (const char *suffix : {"_net.png", "_color_output.png", "_output.svg"})
            EXPECT_EQ(read_bytes(out + "/" + stem + suffix), (Bytes{'o', 'l', 'd'})) << c.name << suffix;
    }
    // Five cases make four stems of three files each, as half.png and half.jpg both give "half". A
    // temporary file left behind by a refused conversion would raise the count.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out), {}), 12); // four stems, nothing else
}

TEST_F(BadInput, UnusualPictureKindsAreConvertedAsColourPictures)
{
    cv::Mat grey, alpha, deep;
    cv::cvtColor(photo, grey, cv::COLOR_BGR2GRAY);
    cv::cvtColor(photo, alpha, cv::COLOR_BGR2BGRA);
    // The factor 257 spreads 8 bits over the full 16: 255 becomes 65535 and 1 becomes 257.
    photo.convertTo(deep, CV_16UC3, 257);
    save_picture(root + "/grey.png", grey);
    save_picture(root + "/alpha.png", alpha);
    save_picture(root + "/deep.png", deep);
    // Each pixel holds index 1, the blue entry. A decoder that took the index for a grey level
    // would give nearly black instead.
    QImage palette(64, 48, QImage::Format_Indexed8);
    palette.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
    palette.fill(1);
    ASSERT_TRUE(palette.save(QString::fromStdString(root + "/palette.png")));

    for (const char *name : {"grey", "alpha", "deep", "palette"}) {
        const std::string path = root + "/" + name + ".png";
        const DecodedPicture decoded = decode_picture(path);
        // The check must stop the test here, since the next line takes the value, which a failed
        // decode does not have.
        ASSERT_EQ(vemora::problem_text(decoded), "") << name;
        EXPECT_EQ(decoded.value().type(), CV_8UC3) << name;
        EXPECT_TRUE(convert(path).ok()) << name;
    }
    // OpenCV keeps blue first, so pure blue reads (255, 0, 0). Red here would mean swapped
    // channels or the wrong palette entry.
    EXPECT_EQ(decode_picture(root + "/palette.png").value().at<cv::Vec3b>(0, 0), cv::Vec3b(255, 0, 0));
}

// Both outputs are measured, because a turn applied to only one of them would leave the net and
// its colours not matching. Reading them unchanged gives their size as stored.
TEST_F(BadInput, OrientationTagTurnsNetAndColoursAlike)
{
    const std::string path = root + "/turned.jpg";
    write_bytes(path, jpeg_rotated_by_exif(photo)); // 64 x 48 stored, shown 48 x 64
    const ConversionOutcome outcome = convert(path);
    ASSERT_TRUE(outcome.ok()) << outcome.error_text();
    EXPECT_EQ(cv::imread(vemora::output_path_of(outcome.outputs, vemora::OutputKind::Net), cv::IMREAD_UNCHANGED).size(), cv::Size(48, 64));
    EXPECT_EQ(cv::imread(vemora::output_path_of(outcome.outputs, vemora::OutputKind::Colour), cv::IMREAD_UNCHANGED).size(), cv::Size(48, 64));
}

// The name holds spaces, a dash and two letters that take several bytes in UTF-8. The output is
// looked up under the same stem, so a name re-encoded on the way would not be found.
TEST_F(BadInput, NamesWithSpacesAndLettersBeyondAscii)
{
    const std::string path = root + "/Blick auf den Fluß – März.png";
    save_picture(path, photo);
    const ConversionOutcome outcome = convert(path);
    ASSERT_TRUE(outcome.ok()) << outcome.error_text();
    EXPECT_TRUE(std::filesystem::exists(out + "/Blick auf den Fluß – März_output.svg"));
}

TEST(CutOffJpeg, HeaderThumbnailsDoNotHideAMissingEnd)
{
    const cv::Mat picture = make_photo_like(32, 32);
    const Bytes whole = encode(picture, ".jpg");
    // A thumbnail inside an APP1 segment carries its own end marker.
    Bytes withThumbnail(whole.begin(), whole.begin() + 2);
    const Bytes thumbnail = encode(make_photo_like(8, 8), ".jpg");
    // A segment's length counts its own two bytes but not the marker before it. It is stored high
    // byte first in 16 bits: a thumbnail of 700 bytes gives 702, written as 02 BE. The thumbnail
    // must therefore stay below 64 KiB.
    const std::size_t length = thumbnail.size() + 2;
    withThumbnail.insert(withThumbnail.end(), {0xFF, 0xE1, static_cast<unsigned char>(length >> 8),
                                               static_cast<unsigned char>(length)});
    withThumbnail.insert(withThumbnail.end(), thumbnail.begin(), thumbnail.end());
    withThumbnail.insert(withThumbnail.end(), whole.begin() + 2, whole.end());

    struct Case {
        const char *name;
        Bytes bytes;
        bool cutOff;
    };
    // The cut thumbnail case loses its last 300 bytes and with them the real end marker, yet keeps
    // the thumbnail's, so a plain search for any end marker would pass it. The PNG goes under a
    // .jpg name and must be judged by its bytes.
    const Case cases[] = {
        {"whole", whole, false},
        {"first half", first_half(whole), true},
        {"with a thumbnail", withThumbnail, false},
        {"with a thumbnail, cut off", Bytes(withThumbnail.begin(), withThumbnail.end() - 300), true},
        {"cut off in the header", Bytes(whole.begin(), whole.begin() + 30), true},
        {"a PNG", encode(picture, ".png"), false},
    };
    QTemporaryDir dir;
    const std::string path = dir.filePath("picture.jpg").toStdString();
    for (const Case &c : cases) {
        write_bytes(path, c.bytes);
        // From the file, as the programs decode, and from memory.
        for (const DecodedPicture &decoded : {decode_picture(path), decode_picture_bytes(c.bytes, path)}) {
            if (c.cutOff)
                EXPECT_EQ(vemora::problem_text(decoded), "The JPEG picture \"" + path + "\" is cut off: its end is missing.") << c.name;
            else
                EXPECT_EQ(vemora::problem_text(decoded), "") << c.name;
        }
    }
}
