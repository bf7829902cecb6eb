// SPDX-License-Identifier: GPL-3.0-or-later
#include "subject/centre_suggestion.h"
#include "subject/suggestion_scale.h"

#include "input/picture_input.h"
#include "support/crafted_files.h"

#include "case_name.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace vemora {
namespace {

using testing::Bytes;

// Named for the process: ctest runs each case in a process of its own, side by side.
std::string path_of(const std::string &name)
{
    return ::testing::TempDir() + "vemora_copy_" + std::to_string(::getpid()) + "_" + name;
}

// Grain with a bright disk on it: large enough (2400 x 1800, over four
// times the search's megapixel) for the decoder to halve it.
cv::Mat disk_picture(cv::Size size = {2400, 1800}, cv::Point disk = {1700, 500})
{
    cv::Mat picture(size, CV_8UC3);
    cv::RNG rng(3);
    rng.fill(picture, cv::RNG::UNIFORM, 70, 150);
    cv::GaussianBlur(picture, picture, cv::Size(), 3);
    cv::circle(picture, disk, size.height / 12, cv::Scalar(80, 230, 250), cv::FILLED);
    return picture;
}

// Unlinks the file when the case ends (a folder stays: unlink leaves folders alone).
struct Unlinked {
    std::string path;
    ~Unlinked() { ::unlink(path.c_str()); }
};

std::string written(const std::string &name, const Bytes &bytes)
{
    const std::string path = path_of(name);
    testing::write_bytes(path, bytes);
    return path;
}

TEST(ReducedCopy, IsTheSearchSizeAndFindsWhatTheWholeDecodeFinds)
{
    const std::string path = written("disk.jpg", testing::encode(disk_picture(), ".jpg"));
    const Unlinked unlinked{path};
    const std::optional<SuggestionCopy> copy = read_reduced_suggestion_copy(path);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->full_size.width, 2400);
    EXPECT_EQ(copy->full_size.height, 1800);
    EXPECT_EQ(copy->scaled.size(), suggestion_size({2400, 1800}));
    EXPECT_EQ(copy->scaled.type(), CV_8UC3);

    const DecodedPicture whole = decode_picture(path);
    ASSERT_TRUE(whole);
    const CentreSuggestion fromWhole = suggest_centre(whole.value(), 200);
    const CentreSuggestion fromCopy = suggest_centre(copy->scaled, copy->full_size, 200);
    EXPECT_EQ(fromCopy.reason, CentreReason::Salient);
    EXPECT_EQ(fromCopy.reason, fromWhole.reason);
    // The two copies differ only by how they were shrunk.
    EXPECT_NEAR(fromCopy.center.x, fromWhole.center.x, 24);
    EXPECT_NEAR(fromCopy.center.y, fromWhole.center.y, 24);
    EXPECT_NEAR(fromCopy.center.x, 1700, 100);
    EXPECT_NEAR(fromCopy.center.y, 500, 100);

    // Whoever reads the file, the window or the batch program, gets this copy.
    const Result<SuggestionCopy> any = read_suggestion_copy(path);
    ASSERT_TRUE(any);
    EXPECT_EQ(cv::norm(any->scaled, copy->scaled, cv::NORM_INF), 0);
}

struct TurnCase {
    const char *name;
    unsigned char orientation;
    cv::Size turned;     // the size decode_picture gives
    cv::Point disk;      // where the disk lies in the turned picture
};

// The disk at (1700, 500) of the 2400 x 1800 stored picture.
const TurnCase kTurnCases[] = {
    {"Upright", 1, {2400, 1800}, {1700, 500}},
    {"UpsideDown", 3, {2400, 1800}, {699, 1299}},
    {"TurnedClockwise", 6, {1800, 2400}, {1299, 1700}},
    {"TurnedAnticlockwise", 8, {1800, 2400}, {500, 699}},
};

class TurnedJpeg : public ::testing::TestWithParam<TurnCase> {};

TEST_P(TurnedJpeg, CopyIsTurnedAsTheWholeDecode)
{
    const TurnCase &c = GetParam();
    const std::string path
        = written(std::string(c.name) + ".jpg", testing::jpeg_with_orientation(disk_picture(), c.orientation));
    const Unlinked unlinked{path};
    const std::optional<SuggestionCopy> copy = read_reduced_suggestion_copy(path);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->full_size.width, c.turned.width);
    EXPECT_EQ(copy->full_size.height, c.turned.height);
    const DecodedPicture whole = decode_picture(path);
    ASSERT_TRUE(whole);
    ASSERT_EQ(whole.value().size(), c.turned);

    const CentreSuggestion s = suggest_centre(copy->scaled, copy->full_size, 200);
    EXPECT_EQ(s.reason, CentreReason::Salient);
    EXPECT_NEAR(s.center.x, c.disk.x, 100) << s.center;
    EXPECT_NEAR(s.center.y, c.disk.y, 100) << s.center;
    const CentreSuggestion fromWhole = suggest_centre(whole.value(), 200);
    EXPECT_NEAR(s.center.x, fromWhole.center.x, 24);
    EXPECT_NEAR(s.center.y, fromWhole.center.y, 24);
}

INSTANTIATE_TEST_SUITE_P(Orientations, TurnedJpeg, ::testing::ValuesIn(kTurnCases), case_name<TurnCase>);

struct RefusedCase {
    const char *name;
    std::string (*path)(); // makes the file, if any, when the case runs
};

std::string fifo()
{
    const std::string path = path_of("fifo.jpg");
    ::unlink(path.c_str());
    ::mkfifo(path.c_str(), 0600);
    return path;
}

// Files decode_picture refuses: the copy is refused alike, for the same
// reason, and the reduced decode never tries them.
class RefusedFile : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedFile, GivesNoCopyAndTheWholeDecodesProblem)
{
    const std::string path = GetParam().path();
    const Unlinked unlinked{path};
    EXPECT_FALSE(read_reduced_suggestion_copy(path));
    const Result<SuggestionCopy> copy = read_suggestion_copy(path);
    const DecodedPicture whole = decode_picture(path);
    ASSERT_FALSE(whole);
    ASSERT_FALSE(copy);
    EXPECT_EQ(copy.problem().code, whole.problem().code);
    EXPECT_EQ(copy.problem().text(), whole.problem().text());
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFile,
    ::testing::Values(
        RefusedCase{"CutOff", [] { return written("cut.jpg", testing::first_half(testing::encode(disk_picture(), ".jpg"))); }},
        RefusedCase{"Empty", [] { return written("empty.jpg", {}); }},
        RefusedCase{"Missing", [] { return path_of("missing.jpg"); }},
        RefusedCase{"Folder", [] { return ::testing::TempDir(); }},
        RefusedCase{"Fifo", fifo},
        RefusedCase{"OverTheCeiling", [] { return written("huge.jpg", testing::jpeg_claiming(60000, 40000)); }}),
    case_name<RefusedCase>);

struct WholeCase {
    const char *name;
    std::string (*path)();
};

// Pictures the decoder does not reduce: the copy is the whole decode scaled.
class NotReduced : public ::testing::TestWithParam<WholeCase> {};

TEST_P(NotReduced, CopyIsTheWholeDecodeScaled)
{
    const std::string path = GetParam().path();
    const Unlinked unlinked{path};
    EXPECT_FALSE(read_reduced_suggestion_copy(path));
    const Result<SuggestionCopy> copy = read_suggestion_copy(path);
    ASSERT_TRUE(copy) << copy.problem().text();
    const DecodedPicture whole = decode_picture(path);
    ASSERT_TRUE(whole);
    EXPECT_EQ(copy->full_size.width, whole.value().cols);
    EXPECT_EQ(copy->full_size.height, whole.value().rows);
    EXPECT_EQ(cv::norm(copy->scaled, scale_for_suggestion(whole.value()), cv::NORM_INF), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, NotReduced,
    ::testing::Values(WholeCase{"Png", [] { return written("disk.png", testing::encode(disk_picture(), ".png")); }},
                      // Under 1.2 megapixels a halved decode would keep fewer than kLeastReducedPixels.
                      WholeCase{"SmallJpeg",
                                [] {
                                    return written("small.jpg",
                                                   testing::encode(disk_picture({1300, 900}, {650, 450}), ".jpg"));
                                }}),
    case_name<WholeCase>);

} // namespace
} // namespace vemora
