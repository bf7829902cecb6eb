// SPDX-License-Identifier: GPL-3.0-or-later
// A JPEG read at an eighth by two threads must give libjpeg's eighth (to
// the grey level for luma, within a few levels for colour, photos
// subsampled 4:2:0 among them), the same as one thread reads however small
// the data, decline every kind it does not read, and refuse data that does
// not decode cleanly, so that libjpeg decides.
#include "../input/jpeg_eighth.h"
#include "support/crafted_files.h"
#include "support/picture_factory.h"

#include <QTemporaryDir>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <random>
#include <string>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

using namespace vemora;
using namespace vemora::testing;

namespace {

class JpegEighthTest : public ::testing::Test {
protected:
    std::string path_of(const std::string &name) const { return dir_.filePath(QString::fromStdString(name)).toStdString(); }

private:
    QTemporaryDir dir_;
};

// The most any sample of the eighth may be from libjpeg's.
constexpr double kLevels = 4;

// Fine grain over the photo, so that the data is large and every block
// has many coefficients.
cv::Mat grainy(int width, int height)
{
    cv::Mat photo = make_photo_like(width, height), grain(photo.size(), CV_16SC3), wide;
    cv::RNG(5).fill(grain, cv::RNG::NORMAL, 0, 14);
    photo.convertTo(wide, CV_16SC3);
    wide += grain;
    wide.convertTo(photo, CV_8UC3);
    return photo;
}

TEST_F(JpegEighthTest, GivesLibjpegsEighth)
{
    // The large ones hold megabytes of data, read by two threads from both
    // ends of it; the small ones by one.
    const struct {
        JpegKind kind;
        int width, height;
        // At most, against libjpeg's eighth: the same grey levels where
        // each block's mean is all there is; where chroma is subsampled,
        // libjpeg draws it from a few more coefficients than the mean.
        double meanDifference;
        // Without grain most blocks end after a few short codes, which the
        // reader skips two at a time.
        bool smooth = false;
    } cases[] = {
        {{"420 large", 3, 2, 2, false, 0, 95}, 2403, 1801, 3.0},
        {{"444 large", 3, 1, 1, false, 0, 95}, 2000, 1500, 0.5},
        {{"422 large", 3, 2, 1, false, 0, 95}, 2000, 1503, 3.0},
        {{"440", 3, 1, 2}, 301, 203, 3.0},
        {{"444 one block", 3, 1, 1}, 7, 5, 0.5},
        {{"grey large", 1, 1, 1, false, 0, 98}, 3001, 2001, 0.0},
        {{"grey odd", 1, 1, 1}, 9, 17, 0.0},
        {{"grey smooth", 1, 1, 1, false, 0, 75}, 3001, 2001, 0.0, true},
        {{"420 smooth", 3, 2, 2, false, 0, 85}, 2403, 1801, 3.0, true},
    };
    for (const auto &c : cases) {
        const std::string path = path_of(std::string(c.kind.name) + ".jpg");
        write_jpeg_kind(path, c.kind, c.smooth ? make_photo_like(c.width, c.height) : grainy(c.width, c.height));
        const std::optional<cv::Mat> ours = decode_jpeg_eighth(path);
        ASSERT_TRUE(ours) << c.kind.name;
        const cv::Mat libjpegs = cv::imread(path, cv::IMREAD_REDUCED_COLOR_8);
        ASSERT_EQ(ours->size(), libjpegs.size()) << c.kind.name;
        cv::Mat difference;
        cv::absdiff(*ours, libjpegs, difference);
        EXPECT_LE(cv::mean(difference.reshape(1))[0], c.meanDifference) << c.kind.name;
        EXPECT_LE(cv::norm(difference, cv::NORM_INF), kLevels) << c.kind.name;
        // One reader alone, as beside a decode, reads the same means.
        const std::optional<cv::Mat> alone = decode_jpeg_eighth(path, 1);
        ASSERT_TRUE(alone) << c.kind.name;
        EXPECT_EQ(cv::norm(*alone, *ours, cv::NORM_INF), 0) << c.kind.name;
    }
}

// Real photos (OpenCV's samples and GNOME's backgrounds) written as 4:2:0
// JPEGs: their chroma has edges and detail that a smooth drawing lacks.
TEST_F(JpegEighthTest, PhotosSubsampled420AreLibjpegsEighth)
{
    std::vector<std::filesystem::path> photos;
    for (const char *folder : {"/usr/share/doc/opencv-doc/examples/data", "/usr/share/backgrounds/gnome"}) {
        std::error_code error;
        for (const auto &entry : std::filesystem::directory_iterator(folder, error))
            if (entry.path().extension() == ".jpg" || entry.path().extension() == ".webp")
                photos.push_back(entry.path());
    }
    if (photos.empty())
        GTEST_SKIP() << "no photos: install opencv-doc and gnome-backgrounds";
    std::sort(photos.begin(), photos.end());
    const std::string path = path_of("photo.jpg");
    int read = 0;
    for (const auto &photo : photos) {
        cv::Mat picture = cv::imread(photo.string(), cv::IMREAD_COLOR);
        ASSERT_FALSE(picture.empty()) << photo;
        // The backgrounds are 4096 pixels wide: a quarter keeps the test quick.
        if (picture.cols > 1400)
            cv::resize(cv::Mat(picture), picture, cv::Size(), 0.25, 0.25, cv::INTER_AREA);
        for (int quality : {95, 75}) {
            write_jpeg_kind(path, {"420", 3, 2, 2, false, 0, quality}, picture);
            const std::optional<cv::Mat> ours = decode_jpeg_eighth(path);
            ASSERT_TRUE(ours) << photo;
            const cv::Mat libjpegs = cv::imread(path, cv::IMREAD_REDUCED_COLOR_8);
            ASSERT_EQ(ours->size(), libjpegs.size()) << photo;
            EXPECT_LE(cv::norm(*ours, libjpegs, cv::NORM_INF), kLevels) << photo << " at quality " << quality;
            ++read;
        }
    }
    EXPECT_GE(read, 2 * 50) << "fewer photos than the packages hold";
}

// On small data too a second reader, started wherever the data's middle
// falls, must give what one reader gives, picture or refusal.
TEST_F(JpegEighthTest, TwoReadersOnSmallDataGiveWhatOneGives)
{
    const JpegKind kinds[] = {{"420", 3, 2, 2}, {"422", 3, 2, 1}, {"440", 3, 1, 2}, {"444", 3, 1, 1}, {"grey", 1, 1, 1}};
    const cv::Size sizes[] = {{8, 8}, {17, 9}, {40, 33}, {129, 64}};
    int pictures = 0;
    for (const JpegKind &kind : kinds)
        for (const cv::Size size : sizes) {
            const std::string whole = path_of("whole.jpg"), cut = path_of("cut.jpg");
            write_jpeg_kind(whole, kind, grainy(size.width, size.height));
            const Bytes bytes = read_bytes(whole);
            // Whole, and cut at forty lengths in its last quarter (where the
            // data ends early, the two must refuse alike).
            const std::size_t step = std::max<std::size_t>(1, bytes.size() / 160);
            for (std::size_t length = bytes.size(); length > bytes.size() * 3 / 4; length -= step) {
                write_bytes(cut, Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)));
                const std::optional<cv::Mat> alone = decode_jpeg_eighth(cut, 1), two = decode_jpeg_eighth(cut, 2, 0);
                ASSERT_EQ(alone.has_value(), two.has_value()) << kind.name << " " << size << " cut to " << length;
                if (!alone)
                    continue;
                ++pictures;
                ASSERT_EQ(alone->size(), two->size());
                EXPECT_EQ(cv::norm(*alone, *two, cv::NORM_INF), 0) << kind.name << " " << size << " cut to " << length;
                if (length == bytes.size()) {
                    EXPECT_LE(cv::norm(*two, cv::imread(whole, cv::IMREAD_REDUCED_COLOR_8), cv::NORM_INF), kLevels)
                        << kind.name << " " << size;
                }
            }
        }
    EXPECT_GE(pictures, 20);
}

// A grey JPEG, blocks wide, whose data is the bits given: a DC table of one
// code (0, the DC unchanged) and an AC table of three (0 the block's end,
// 10 a coefficient of 1 bit, 1100000000000000 one of 10 bits).
Bytes grey_jpeg_of_bits(int blocks, std::string bits)
{
    const auto segment = [](Bytes &to, unsigned char marker, const Bytes &payload) {
        const std::size_t length = payload.size() + 2;
        to.insert(to.end(), {0xFF, marker, static_cast<unsigned char>(length >> 8), static_cast<unsigned char>(length)});
        to.insert(to.end(), payload.begin(), payload.end());
    };
    Bytes jpeg{0xFF, 0xD8};
    Bytes quantisers(65, 1);
    quantisers[0] = 0;
    segment(jpeg, 0xDB, quantisers);
    segment(jpeg, 0xC0, {8, 0, 8, static_cast<unsigned char>(blocks * 8 >> 8), static_cast<unsigned char>(blocks * 8), 1, 1, 0x11, 0});
    Bytes tables{0x00, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00};
    const Bytes ac{0x10, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0x00, 0x01, 0x0A};
    tables.insert(tables.end(), ac.begin(), ac.end());
    segment(jpeg, 0xC4, tables);
    segment(jpeg, 0xDA, {1, 1, 0x00, 0, 63, 0});
    bits.append((8 - bits.size() % 8) % 8, '1');
    for (std::size_t i = 0; i < bits.size(); i += 8) {
        jpeg.push_back(static_cast<unsigned char>(std::stoi(bits.substr(i, 8), nullptr, 2)));
        if (jpeg.back() == 0xFF)
            jpeg.push_back(0x00);
    }
    jpeg.insert(jpeg.end(), {0xFF, 0xD9});
    return jpeg;
}

// Long codes with long values near stuffed 0xFF bytes: the reader, holding
// all 64 bits it can after taking bytes one by one, meets codes that take
// every one of them.
TEST_F(JpegEighthTest, ReadsCodesThatTakeEveryHeldBit)
{
    std::mt19937 random(1);
    const auto chance = [&random] { return std::uniform_real_distribution<double>(0, 1)(random); };
    const std::string path = path_of("long codes.jpg");
    for (int picture = 0; picture < 300; ++picture) {
        const int blocks = std::uniform_int_distribution<int>(4, 60)(random);
        std::string bits;
        for (int block = 0; block < blocks; ++block) {
            bits += '0';
            for (int k = 1; k < 64; ++k) {
                const double code = chance();
                if (code < 0.15) {
                    bits += '0';
                    break;
                }
                if (code < 0.6) {
                    bits += chance() < 0.5 ? "100" : "101";
                    continue;
                }
                bits += "1100000000000000";
                for (int bit = 0; bit < 10; ++bit)
                    bits += chance() < 0.75 ? '1' : '0';
            }
        }
        write_bytes(path, grey_jpeg_of_bits(blocks, bits));
        const std::optional<cv::Mat> ours = decode_jpeg_eighth(path, 1);
        ASSERT_TRUE(ours) << "picture " << picture;
        EXPECT_EQ(cv::norm(*ours, cv::imread(path, cv::IMREAD_REDUCED_COLOR_8), cv::NORM_INF), 0) << "picture " << picture;
    }
}

// A long first block ("100": a coefficient of 1 bit, 63 times), then 80
// short ones ("00": the DC unchanged, the block's end). The data's middle
// falls 6 bits before the long block's end: the reader from there reads
// two blocks out of step ("00" within the codes) before the first short
// one, and stops after as many blocks as the picture has, one short of
// the last. The first reader, meeting it there, must read on.
TEST_F(JpegEighthTest, TwoReadersReadOnWhereTheChainStopsShort)
{
    std::string bits = "0";
    for (int k = 1; k < 64; ++k)
        bits += "100";
    for (int block = 0; block < 80; ++block)
        bits += "00";
    const std::string path = path_of("stops short.jpg");
    write_bytes(path, grey_jpeg_of_bits(81, bits));
    const std::optional<cv::Mat> alone = decode_jpeg_eighth(path, 1), two = decode_jpeg_eighth(path, 2, 0);
    ASSERT_TRUE(alone);
    ASSERT_TRUE(two);
    EXPECT_EQ(cv::norm(*alone, *two, cv::NORM_INF), 0);
    EXPECT_EQ(cv::norm(*two, cv::imread(path, cv::IMREAD_REDUCED_COLOR_8), cv::NORM_INF), 0);
}

TEST_F(JpegEighthTest, DeclinesKindsItDoesNotReadAndDataThatDoesNotDecode)
{
    const cv::Mat photo = grainy(1600, 1200);
    write_jpeg_kind(path_of("progressive.jpg"), {"progressive", 3, 2, 2, true}, photo);
    write_jpeg_kind(path_of("restarts.jpg"), {"restarts", 3, 2, 2, false, 1}, photo);
    write_bytes(path_of("turned.jpg"), jpeg_with_orientation(photo, 6));
    // Cut in the second half of its data: the reader from the middle runs
    // out before the last block.
    write_jpeg_kind(path_of("whole.jpg"), {"whole", 3, 2, 2, false, 0, 95}, photo);
    const auto size = std::filesystem::file_size(path_of("whole.jpg"));
    std::filesystem::copy_file(path_of("whole.jpg"), path_of("cut.jpg"));
    std::filesystem::resize_file(path_of("cut.jpg"), size * 3 / 4);
    ASSERT_EQ(::mkfifo(path_of("fifo.jpg").c_str(), 0600), 0);
    for (const char *name : {"progressive.jpg", "restarts.jpg", "turned.jpg", "cut.jpg", "fifo.jpg", "missing.jpg"})
        EXPECT_FALSE(decode_jpeg_eighth(path_of(name))) << name;
    EXPECT_TRUE(decode_jpeg_eighth(path_of("whole.jpg")));
}

} // namespace
