// SPDX-License-Identifier: GPL-3.0-or-later
#include "subject/centre_suggestion.h"
#include "subject/face_finder.h"
#include "subject/reason_text.h"
#include "subject/suggestion_scale.h"

#include "case_name.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <vector>

namespace vemora {
namespace {

// Mid-grey grain, softened so that it reads as texture: nothing in it stands out.
cv::Mat textured(cv::Size size)
{
    cv::Mat picture(size, CV_8UC3);
    cv::RNG rng(7);
    rng.fill(picture, cv::RNG::UNIFORM, 70, 150);
    cv::GaussianBlur(picture, picture, cv::Size(), 1.5);
    return picture;
}

struct Disk {
    cv::Point centre;
    int radius;
};

cv::Mat scene(cv::Size size, std::optional<Disk> disk)
{
    if (!disk)
        return cv::Mat(size, CV_8UC3, cv::Scalar::all(128));
    cv::Mat picture = textured(size);
    cv::circle(picture, disk->centre, disk->radius, cv::Scalar::all(245), cv::FILLED);
    return picture;
}

struct SceneCase {
    const char *name;
    cv::Size size;              // width, height
    std::optional<Disk> disk;   // absent: a flat grey picture
    int detail_size;
    CentreReason reason;
    Point expected;
    Point tolerance;            // per axis
    const char *text;
};

const SceneCase kSceneCases[] = {
    // Above a megapixel, so the search runs on a scaled copy.
    {"BrightDiskInTexture", {1600, 1200}, Disk{{500, 700}, 120}, 100, CentreReason::Salient, {500, 700}, {84, 84},
     "salient region"},
    {"BrightDiskInSmallPicture", {640, 480}, Disk{{450, 150}, 60}, 50, CentreReason::Salient, {450, 150}, {42, 42},
     "salient region"},
    {"FlatPicture", {1600, 1200}, std::nullopt, 100, CentreReason::Middle, {800, 600}, {0, 0}, "middle"},
    {"FlatPictureOfOddSize", {301, 199}, std::nullopt, 20, CentreReason::Middle, {150, 99}, {0, 0}, "middle"},
    // Half the disk lies outside; the detail area of 400 allows x up to 1400.
    {"DiskAtRightBorder", {1600, 1200}, Disk{{1590, 300}, 110}, 400, CentreReason::Salient, {1400, 300}, {0, 77},
     "salient region, moved inside"},
    {"DiskInTopLeftCorner", {900, 700}, Disk{{40, 40}, 80}, 300, CentreReason::Salient, {150, 150}, {0, 0},
     "salient region, moved inside"},
    {"MiddleOfPictureNarrowerThanDetail", {1600, 300}, std::nullopt, 400, CentreReason::Middle, {800, 150}, {0, 0},
     "middle"},
};

void expect_same(const CentreSuggestion &a, const CentreSuggestion &b)
{
    EXPECT_EQ(a.center, b.center);
    EXPECT_EQ(a.reason, b.reason);
    EXPECT_EQ(a.moved_inside, b.moved_inside);
    EXPECT_EQ(a.note, b.note);
}

class SceneSuggestion : public ::testing::TestWithParam<SceneCase> {};

TEST_P(SceneSuggestion, FindsTheSubjectAndKeepsTheDetailAreaInside)
{
    const SceneCase &c = GetParam();
    const cv::Mat picture = scene(c.size, c.disk);

    const CentreSuggestion s = suggest_centre(picture, c.detail_size);

    EXPECT_EQ(s.reason, c.reason);
    EXPECT_NEAR(s.center.x, c.expected.x, c.tolerance.x) << s.center;
    EXPECT_NEAR(s.center.y, c.expected.y, c.tolerance.y) << s.center;
    EXPECT_EQ(reason_text(s), c.text);
    EXPECT_EQ(s.moved_inside, std::string(c.text).find("moved inside") != std::string::npos);
    expect_same(suggest_centre(scale_for_suggestion(picture), ImageSize{c.size.height, c.size.width}, c.detail_size),
                s);
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneSuggestion, ::testing::ValuesIn(kSceneCases), case_name<SceneCase>);

TEST(ScaleForSuggestion, ShrinksToAboutAMegapixelAndNeverEnlarges)
{
    const cv::Mat large(4000, 6000, CV_8UC3, cv::Scalar::all(1));
    const cv::Mat scaled = scale_for_suggestion(large);
    EXPECT_NEAR(scaled.cols * static_cast<double>(scaled.rows), 1e6, 2e3);
    EXPECT_NEAR(static_cast<double>(scaled.cols) / scaled.rows, 1.5, 1e-2);

    const cv::Mat small(300, 200, CV_8UC3, cv::Scalar::all(1));
    EXPECT_EQ(scale_for_suggestion(small).size(), small.size());

    // A strip keeps its aspect within the longest side, whichever way it lies.
    EXPECT_EQ(suggestion_size(cv::Size(20000, 100)), cv::Size(kLongestSuggestionSide, 20));
    EXPECT_EQ(suggestion_size(cv::Size(100, 20000)), cv::Size(20, kLongestSuggestionSide));
    EXPECT_EQ(suggestion_size(cv::Size(kLongestSuggestionSide + 1, 10)), cv::Size(kLongestSuggestionSide, 10));
}

TEST(CentreSuggestionInput, TakesGreyBgrAndBgraAlike)
{
    const cv::Mat bgr = scene({800, 600}, Disk{{200, 400}, 70});
    cv::Mat grey, bgra;
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
    cv::cvtColor(bgr, bgra, cv::COLOR_BGR2BGRA);
    const CentreSuggestion expected = suggest_centre(bgr, 80);
    expect_same(suggest_centre(grey, 80), expected);
    expect_same(suggest_centre(bgra, 80), expected);
}

TEST(CentreSuggestionInput, RefusesPicturesItCannotRead)
{
    EXPECT_THROW(suggest_centre(cv::Mat(), 10), std::invalid_argument);
    EXPECT_THROW(suggest_centre(cv::Mat(50, 50, CV_16UC3, cv::Scalar::all(1)), 10), std::invalid_argument);
    EXPECT_THROW(suggest_centre(cv::Mat(50, 50, CV_8UC2, cv::Scalar::all(1)), 10), std::invalid_argument);
}

std::string unreadable_cascade_note(const std::string &path)
{
    return "The face detector's cascade file \"" + path + "\" could not be read; using the most salient region instead.";
}

std::string malformed_cascade_file()
{
    const std::string path = ::testing::TempDir() + "vemora_malformed_cascade.xml";
    std::ofstream(path) << "<?xml version=\"1.0\"?>\n<opencv_storage><cascade>not a cascade";
    return path;
}

// A FIFO no one writes to: opening it to read would wait for ever.
std::string fifo_as_cascade()
{
    const std::string path = ::testing::TempDir() + "vemora_fifo_cascade.xml";
    ::unlink(path.c_str());
    ::mkfifo(path.c_str(), 0600);
    return path;
}

struct CascadeCase {
    const char *name;
    std::string path;
    bool from_environment;   // set through VEMORA_FACE_CASCADE instead of the options
};

class UnreadableCascade : public ::testing::TestWithParam<CascadeCase> {
protected:
    void TearDown() override { unsetenv("VEMORA_FACE_CASCADE"); }
};

TEST_P(UnreadableCascade, FallsBackToTheSalientRegionWithANote)
{
    const CascadeCase &c = GetParam();
    SubjectOptions options;
    if (c.from_environment)
        setenv("VEMORA_FACE_CASCADE", c.path.c_str(), 1);
    else
        options.cascade_path = c.path;
    const cv::Mat picture = scene({800, 600}, Disk{{600, 200}, 70});

    CentreSuggestion s;
    ASSERT_NO_THROW(s = suggest_centre(picture, 60, options));

    EXPECT_EQ(s.reason, CentreReason::Salient);
    EXPECT_NEAR(s.center.x, 600, 49);
    EXPECT_NEAR(s.center.y, 200, 49);
    EXPECT_EQ(s.note, unreadable_cascade_note(c.path));
}

INSTANTIATE_TEST_SUITE_P(
    Cascades, UnreadableCascade,
    ::testing::Values(CascadeCase{"MissingInOptions", "/nonexistent/vemora/cascade.xml", false},
                      CascadeCase{"MissingInEnvironment", "/nonexistent/vemora/from-environment.xml", true},
                      CascadeCase{"Malformed", malformed_cascade_file(), false},
                      CascadeCase{"Fifo", fifo_as_cascade(), false},
                      CascadeCase{"Folder", ::testing::TempDir(), false}),
    case_name<CascadeCase>);

// OpenCV's example photo: a footballer whose face box spans x 225..263,
// y 94..132 (checked by eye on a crop), among a crowd of smaller faces.
const cv::Rect kFaceInPhoto(225, 94, 38, 38);

cv::Mat face_photo()
{
    const std::string path = VEMORA_FACE_PHOTO;
    return path.empty() ? cv::Mat() : cv::imread(path, cv::IMREAD_COLOR);
}

struct Enlargement {
    const char *name;
    int factor;
    bool from_file; // written as a JPEG and read the way --center auto reads it
};

// The copy the search looks at: the picture scaled for it, or the copy read
// back from a JPEG of it (a 22 MP one is read at an eighth and enlarged).
SuggestionCopy copy_of(const cv::Mat &picture, bool from_file)
{
    if (!from_file)
        return {scale_for_suggestion(picture), ImageSize{picture.rows, picture.cols}};
    const std::string path = ::testing::TempDir() + "/enlarged-face.jpg";
    EXPECT_TRUE(cv::imwrite(path, picture, {cv::IMWRITE_JPEG_QUALITY, 90}));
    std::optional<SuggestionCopy> copy = read_reduced_suggestion_copy(path);
    ::unlink(path.c_str());
    EXPECT_TRUE(copy);
    return copy.value_or(SuggestionCopy{});
}

class FacePhoto : public ::testing::TestWithParam<Enlargement> {};

TEST_P(FacePhoto, CentresOnTheFace)
{
    const cv::Mat photo = face_photo();
    if (photo.empty())
        GTEST_SKIP() << "messi5.jpg from opencv-doc is not installed";
    if (!std::ifstream(face_cascade_path(SubjectOptions{})))
        GTEST_SKIP() << "the face cascade from opencv-data is not installed";
    // Enlarged past a megapixel, the search runs on a scaled copy and its
    // centre must come back onto the face of the enlarged photo.
    const int factor = GetParam().factor;
    cv::Mat picture;
    cv::resize(photo, picture, cv::Size(), factor, factor, cv::INTER_CUBIC);
    const cv::Rect face(kFaceInPhoto.tl() * factor, kFaceInPhoto.size() * factor);

    const SuggestionCopy copy = copy_of(picture, GetParam().from_file);
    ASSERT_EQ(copy.scaled.size(), suggestion_size(picture.size()));
    const CentreSuggestion s = suggest_centre(copy.scaled, copy.full_size, 60 * factor);

    EXPECT_EQ(s.reason, CentreReason::Face);
    EXPECT_TRUE(face.contains({s.center.x, s.center.y})) << s.center;
    EXPECT_FALSE(s.moved_inside);
    EXPECT_EQ(s.note, "");
    EXPECT_EQ(reason_text(s), "face");
}

INSTANTIATE_TEST_SUITE_P(Sizes, FacePhoto,
                         ::testing::Values(Enlargement{"AsDecoded", 1, false}, Enlargement{"PastAMegapixel", 3, false},
                                           Enlargement{"ReadAtAnEighth", 11, true}),
                         case_name<Enlargement>);

// The cat's portrait (see the CMake file) on a plain ground of its own
// size on every side, enlarged past a megapixel.
struct CatCase {
    const char *name;
    int ground;   // grey level around the portrait
    int factor;   // enlargement
};

cv::Mat cat_scene(const CatCase &c, cv::Rect &portrait)
{
    const cv::Mat cat = cv::imread(VEMORA_CAT_PHOTO, cv::IMREAD_COLOR);
    if (cat.empty())
        return {};
    cv::Mat framed, picture;
    cv::copyMakeBorder(cat, framed, cat.rows, cat.rows, cat.cols, cat.cols, cv::BORDER_CONSTANT, cv::Scalar::all(c.ground));
    cv::resize(framed, picture, cv::Size(), c.factor, c.factor, cv::INTER_CUBIC);
    portrait = cv::Rect(cat.cols * c.factor, cat.rows * c.factor, cat.cols * c.factor, cat.rows * c.factor);
    return picture;
}

bool have_cat_cascades()
{
    for (const std::string &path : cat_cascade_paths(SubjectOptions{}))
        if (!std::ifstream(path))
            return false;
    return true;
}

class CatPortrait : public ::testing::TestWithParam<CatCase> {};

TEST_P(CatPortrait, CentresOnTheCatsFace)
{
    if (!have_cat_cascades())
        GTEST_SKIP() << "the cat face cascades from opencv-data are not installed";
    cv::Rect portrait;
    const cv::Mat picture = cat_scene(GetParam(), portrait);
    ASSERT_FALSE(picture.empty()) << VEMORA_CAT_PHOTO;

    SubjectOptions options;
    options.detail_from_subject = true;
    const CentreSuggestion s = suggest_centre(picture, 100, options);

    EXPECT_EQ(s.reason, CentreReason::CatFace);
    EXPECT_EQ(reason_text(s), "cat face");
    EXPECT_TRUE(portrait.contains({s.center.x, s.center.y})) << s.center;
    ASSERT_TRUE(s.subject);
    // The face fills most of the portrait: the detail area covers it with a margin.
    EXPECT_GT(s.subject->width, portrait.height / 2);
    EXPECT_EQ(s.detail_size, detail_for_subject(s.subject, s.reason, ImageSize{picture.rows, picture.cols}));
    EXPECT_EQ(s.note, "");
}

INSTANTIATE_TEST_SUITE_P(Portraits, CatPortrait,
                         ::testing::Values(CatCase{"LightGroundTimes4", 200, 4}, CatCase{"LightGroundTimes5", 200, 5},
                                           CatCase{"DarkGroundTimes3", 60, 3}, CatCase{"GreyGroundTimes3", 128, 3}),
                         case_name<CatCase>);

// A cat cascade that cannot be read is passed over without a word: the
// salient region serves, as on a machine without cats in its cascades.
TEST(CatCascades, UnreadableOnesFallBackSilently)
{
    cv::Rect portrait;
    const cv::Mat picture = cat_scene(CatCase{"Light", 200, 4}, portrait);
    ASSERT_FALSE(picture.empty());
    SubjectOptions options;
    options.cat_cascade_paths = {"/nonexistent/vemora/cat.xml", malformed_cascade_file(), fifo_as_cascade(),
                                 ::testing::TempDir()};
    CentreSuggestion s;
    ASSERT_NO_THROW(s = suggest_centre(picture, 100, options));
    EXPECT_NE(s.reason, CentreReason::CatFace);
    EXPECT_NE(s.reason, CentreReason::Face);
    EXPECT_EQ(s.note, "");
}

struct DetailCase {
    const char *name;
    std::optional<cv::Rect> subject;
    CentreReason reason;
    ImageSize size;   // height, width
    int expected;
};

const DetailCase kDetailCases[] = {
    {"FaceWithHalfItsSideAround", cv::Rect(100, 100, 40, 40), CentreReason::Face, {600, 800}, 60},
    {"CatFaceAlike", cv::Rect(10, 10, 101, 101), CentreReason::CatFace, {600, 800}, 152},
    {"RegionsLongerSide", cv::Rect(10, 10, 120, 70), CentreReason::Salient, {600, 800}, 120},
    {"NoSubjectTakesTheDefault", std::nullopt, CentreReason::Middle, {600, 800}, 60},
    {"NeverMoreThanTheShorterSide", cv::Rect(0, 0, 500, 500), CentreReason::Face, {600, 800}, 600},
    {"NeverLessThanOne", std::nullopt, CentreReason::Middle, {5, 8}, 1},
};

class DetailForSubject : public ::testing::TestWithParam<DetailCase> {};

TEST_P(DetailForSubject, CoversTheSubjectWithinThePicture)
{
    const DetailCase &c = GetParam();
    EXPECT_EQ(detail_for_subject(c.subject, c.reason, c.size), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Subjects, DetailForSubject, ::testing::ValuesIn(kDetailCases), case_name<DetailCase>);

TEST(DetailFromSubject, FitsTheCentreToTheDetailItChose)
{
    // A disk near the right edge: the region's side is the detail area, and
    // the centre moves in by as much as that area needs.
    const cv::Mat picture = scene({1600, 1200}, Disk{{1500, 600}, 90});
    SubjectOptions options;
    options.detail_from_subject = true;
    const CentreSuggestion s = suggest_centre(picture, 10, options);
    ASSERT_EQ(s.reason, CentreReason::Salient);
    ASSERT_TRUE(s.subject);
    EXPECT_EQ(s.detail_size, std::max(s.subject->width, s.subject->height));
    EXPECT_NE(s.detail_size, 10);
    EXPECT_EQ(s.center, fit_detail_area(s.center, ImageSize{1200, 1600}, s.detail_size));
    EXPECT_EQ(suggest_centre(picture, 10).detail_size, 10);
}

TEST(CentreSuggestionThreads, ConcurrentCallsAgreeWithASingleOne)
{
    cv::Mat picture = face_photo();
    if (picture.empty())
        picture = scene({900, 700}, Disk{{300, 300}, 80});
    const CentreSuggestion expected = suggest_centre(picture, 40);

    std::vector<std::future<CentreSuggestion>> runs;
    for (int i = 0; i < 6; ++i)
        runs.push_back(std::async(std::launch::async, [&picture] { return suggest_centre(picture, 40); }));
    for (auto &run : runs)
        expect_same(run.get(), expected);
}

} // namespace
} // namespace vemora
