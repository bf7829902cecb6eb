// SPDX-License-Identifier: GPL-3.0-or-later
// The one conversion function end to end: what it writes, and that a refused
// picture or parameter set writes nothing and leaves earlier outputs alone.
#include "conversion/conversion.h"
#include "input/picture_input.h"
#include "output/output_set.h"
#include "support/picture_factory.h"
#include "support/recording_host.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

using namespace vemora;
using vemora::testing::RecordingHost;

namespace {

// Runs convert_picture on real files in a temporary folder and judges it by its outcome, by what
// the host recorded and by the bytes left on disk. The fixture gives each test a new photo, an
// empty output folder and a request that converts as it stands, of which a test changes a field or
// two. This helper maps each file name in a folder to its contents, so two snapshots compare equal
// when no file was added, removed or altered.
std::map<std::string, std::string> folder_contents(const std::string &folder)
{
    std::map<std::string, std::string> files;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

// GoogleTest makes a new object for each test, so no test sees another's outputs.
class Conversion : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, which would otherwise run
        // without a folder.
        ASSERT_TRUE(dir.isValid());
        root = dir.path().toStdString();
        // Kept apart from the picture, so that counting the files here counts outputs alone.
        out = root + "/out";
        std::filesystem::create_directory(out);
        picture = root + "/photo.png";
        vemora::testing::save_picture(picture, vemora::testing::make_photo_like(64, 48));
    }

    // Built anew on each call, so a test can alter its copy freely. The detail area of 10 around
    // 32, 24 lies well inside the 64 by 48 picture.
    ConversionRequest request() const
    {
        ConversionRequest r;
        r.image_path = picture;
        r.output_dir = out;
        r.net.center = {32, 24};
        r.net.det_area_size = 10;
        r.net.first_row = 2;
        r.net.increment = 1.3;
        r.net.growth_type = GrowthType::Exponential;
        r.color_mode = ColourMode::MaxColor;
        return r;
    }

    // Removes the folder and everything in it when the fixture is destroyed.
    QTemporaryDir dir;
    std::string root, out, picture;
};

} // namespace

TEST_F(Conversion, WritesTheThreeOutputsAndTheFixedCopy)
{
    ConversionRequest r = request();
    // Made beforehand because write_copy refuses a missing folder, as the last check on it below
    // shows.
    std::filesystem::create_directory(root + "/Output");
    RecordingHost host;
    const ConversionOutcome outcome = convert_picture(r, host);
    ASSERT_TRUE(outcome.ok()) << outcome.error_text();

    EXPECT_EQ(vemora::output_path_of(outcome.outputs, vemora::OutputKind::Net), out + "/photo_net.png");
    // Unchanged keeps the channels as stored; the default would turn the grey net into three
    // channels and defeat the type check below.
    const cv::Mat net = cv::imread(vemora::output_path_of(outcome.outputs, vemora::OutputKind::Net), cv::IMREAD_UNCHANGED);
    const cv::Mat colour = cv::imread(vemora::output_path_of(outcome.outputs, vemora::OutputKind::Colour), cv::IMREAD_UNCHANGED);
    ASSERT_EQ(net.type(), CV_8UC1);
    EXPECT_EQ(net.size(), cv::Size(64, 48));
    ASSERT_EQ(colour.type(), CV_8UC3);
    EXPECT_EQ(colour.size(), cv::Size(64, 48));
    EXPECT_TRUE(std::filesystem::exists(out + "/photo_output.svg"));
    // The window's fixed copy, written once the set is in place.
    const std::string fixedCopy = root + "/Output/Output_color.png";
    // Copies from the path the outcome reports, so this runs after the conversion is known to have
    // succeeded.
    const Check copied = write_copy(vemora::output_path_of(outcome.outputs, vemora::OutputKind::Colour), fixedCopy);
    ASSERT_TRUE(copied.ok()) << copied.problem().text();
    const auto files = folder_contents(out);
    EXPECT_EQ(folder_contents(root + "/Output").at("Output_color.png"), files.at("photo_color_output.png"));
    EXPECT_EQ(files.size(), 3u); // no temporary files left behind
    EXPECT_EQ(problem_text(write_copy(out + "/photo_color_output.png", root + "/missing/Output_color.png")),
              "The output folder \"" + root + "/missing\" does not exist.");

    // Fatal, since front and back of an empty list are undefined.
    ASSERT_FALSE(host.net.empty());
    EXPECT_EQ(host.net.front().first, 1);
    EXPECT_EQ(host.net.back().first, host.net.back().second) << "the last ring is the last one planned";
    EXPECT_EQ(host.color.front(), 0);
    EXPECT_EQ(host.color.back(), 100);
    using Step = ConversionStep;
    // The whole list is compared, so a step that is repeated, left out or out of order fails.
    EXPECT_EQ(host.steps, (std::vector<Step>{Step::Decoding, Step::BuildingNet, Step::Colouring, Step::Writing}));
}

TEST_F(Conversion, DefaultsCentreAndDetailFromThePicture)
{
    ConversionRequest r = request();
    r.center_in_middle = true;
    r.detail_from_size = true;
    // Outside the picture, so the conversion can succeed just when the middle takes this value's
    // place.
    r.net.center = {-50, -50};
    RecordingHost host;
    EXPECT_TRUE(convert_picture(r, host).ok());
}

// Both runs use the same folder and picture name. Three files after the second run mean that it
// replaced the first run's files instead of adding to them, and the changed mode makes the colour
// output's bytes differ.
TEST_F(Conversion, ReplacesEarlierOutputs)
{
    RecordingHost host;
    ASSERT_TRUE(convert_picture(request(), host).ok());
    const auto before = folder_contents(out);
    ConversionRequest r = request();
    r.color_mode = ColourMode::Average;
    ASSERT_TRUE(convert_picture(r, host).ok());
    const auto after = folder_contents(out);
    EXPECT_EQ(after.size(), 3u);
    EXPECT_NE(before.at("photo_color_output.png"), after.at("photo_color_output.png"));
}

TEST_F(Conversion, RefusalsWriteNothing)
{
    // The unnamed stream closes at the end of the statement, so the text is on disk before any
    // case reads it.
    std::ofstream(root + "/notes.png") << "not a picture";
    std::filesystem::create_directory(root + "/folder.png");
    std::ofstream(root + "/file") << "x";

    struct Case {
        const char *name;
        // Applied to a new valid request, so the one change is the sole reason for the refusal.
        std::function<void(ConversionRequest &)> change;
        // A fragment, because the full messages may contain the temporary folder's path, which
        // differs from run to run.
        const char *expectedPart;
    };
    // The bounds for the centre follow from the request: half of the detail area of 10 must fit on
    // either side, so in a width of 64 x runs from 5 to 59, and 2 is refused.
    const Case cases[] = {
        {"missing picture", [&](ConversionRequest &r) { r.image_path = root + "/missing.png"; }, "does not exist"},
        {"a folder", [&](ConversionRequest &r) { r.image_path = root + "/folder.png"; }, "is a folder"},
        {"not a picture", [&](ConversionRequest &r) { r.image_path = root + "/notes.png"; }, "could not be read"},
        {"detail area outside", [](ConversionRequest &r) { r.net.center = {2, 24}; }, "centre x must lie between 5 and 59"},
        {"first row 0", [](ConversionRequest &r) { r.net.first_row = 0; }, "first row"},
        {"shrinking factor", [](ConversionRequest &r) { r.net.increment = 0.2; }, "factor"},
        {"missing output folder", [&](ConversionRequest &r) { r.output_dir = root + "/nowhere"; }, "does not exist"},
        {"output folder is a file", [&](ConversionRequest &r) { r.output_dir = root + "/file"; }, "is not a folder"},
        // The window's folder field is typed: these reach the conversion.
        {"output folder with a name past the file system's limit",
         [&](ConversionRequest &r) { r.output_dir = root + "/" + std::string(300, 'n'); },
         "is too long: the system takes paths of at most 4095 bytes, with at most 255 bytes for each name in them."},
        {"output folder with a path past the system's limit",
         [&](ConversionRequest &r) {
             r.output_dir = out;
             // Each added "/." still names the same existing folder and is a short name in itself,
             // so the total length is all that is wrong. The loop ends at the first length of 4096
             // or more.
             while (r.output_dir.size() < 4096)
                 r.output_dir += "/.";
         },
         "is too long: the system takes paths of at most 4095 bytes"},
        {"picture named by a link to nothing",
         [&](ConversionRequest &r) {
             // A symbolic link can be made without its target; gone.png does not exist, so the
             // link leads nowhere.
             std::filesystem::create_symlink("gone.png", root + "/link.png");
             r.image_path = root + "/link.png";
         },
         "/link.png\" is a symbolic link to \""},
    };

    // One good conversion comes first, so the comparisons below catch an earlier output being
    // damaged as well as a new file appearing.
    RecordingHost host;
    ASSERT_TRUE(convert_picture(request(), host).ok());
    const auto before = folder_contents(out);
    for (const Case &c : cases) {
        ConversionRequest r = request();
        c.change(r);
        const ConversionOutcome outcome = convert_picture(r, host);
        EXPECT_NE(outcome.error_text().find(c.expectedPart), std::string::npos) << c.name << ": " << outcome.error_text();
        // Checked after each case, so the failure names the case that touched the folder.
        EXPECT_EQ(folder_contents(out), before) << c.name;
    }
}

TEST_F(Conversion, ColourModesOfPicturesThatAreNotPlainColour)
{
    // Greyscale, alpha and 16-bit pictures become ordinary colour pictures.
    const cv::Mat photo = vemora::testing::make_photo_like(40, 30);
    cv::Mat grey, alpha, deep;
    cv::cvtColor(photo, grey, cv::COLOR_BGR2GRAY);
    cv::cvtColor(photo, alpha, cv::COLOR_BGR2BGRA);
    // Spreads 8 bits over the full 16-bit range: 255 times 257 is 65535.
    photo.convertTo(deep, CV_16UC3, 257);
    for (const auto &[name, image] : {std::pair{"grey", grey}, std::pair{"alpha", alpha}, std::pair{"deep", deep}}) {
        const std::string path = root + "/" + name + ".png";
        vemora::testing::save_picture(path, image);
        // Decoded on its own first, to check the type the conversion will work on and not merely
        // that it succeeds.
        const DecodedPicture decoded = decode_picture(path);
        ASSERT_TRUE(vemora::problem_text(decoded).empty()) << name;
        EXPECT_EQ(decoded.value().type(), CV_8UC3) << name;
        ConversionRequest r = request();
        r.image_path = path;
        // The middle of this 40 by 30 picture, as the fixture's centre was set for 64 by 48.
        r.net.center = {20, 15};
        RecordingHost host;
        EXPECT_TRUE(convert_picture(r, host).ok()) << name;
    }
}

TEST_F(Conversion, AsksTheCentreChooserWithTheDecodedPictureAndTheDetailSize)
{
    ConversionRequest r = request();
    r.detail_from_size = true; // a tenth of the 48-pixel side
    cv::Size seen;
    // A value no detail size can have, so a chooser that was not called shows up below.
    int seenDetail = -1;
    r.choose_center = [&](const cv::Mat &decoded, int detail) {
        seen = decoded.size();
        seenDetail = detail;
        // The third field comes back as a warning. The fourth, left empty here, would set the size
        // of the detail area.
        return CentreChoice{{10, 20}, "face", "the cascade was missing", std::nullopt, {}};
    };
    RecordingHost host;
    const ConversionOutcome outcome = convert_picture(r, host);
    ASSERT_TRUE(outcome.ok()) << outcome.error_text();
    EXPECT_EQ(seen, cv::Size(64, 48));
    // A tenth of 48 is 4.8, and 4 is expected, not the nearest whole number 5.
    EXPECT_EQ(seenDetail, 4);
    EXPECT_EQ(outcome.net.center, (Point{10, 20}));
    EXPECT_EQ(outcome.center_reason, "face");
    EXPECT_EQ(outcome.warnings, (std::vector<std::string>{"the cascade was missing"}));
}

TEST_F(Conversion, ACentreReadFromTheFileComesFirstAndTheChooserIsNotAsked)
{
    ConversionRequest r = request();
    r.detail_from_size = true; // a tenth of the 48-pixel side
    // Counts the calls, because the chooser's answer of 1, 1 must not merely lose: it must not be
    // asked for.
    int chooserCalls = 0;
    r.choose_center = [&](const cv::Mat &, int) {
        ++chooserCalls;
        return CentreChoice{{1, 1}, "face", "", std::nullopt, {}};
    };
    std::string readPath;
    int detailGiven = -1;
    // Gets the path and a function for the detail size in place of decoded pixels, so it can
    // supply the size it found in the file and learn the matching detail.
    r.read_center = [&](const std::string &path, const DetailFor &detail_for) -> std::optional<CentreChoice> {
        readPath = path;
        // The 64 by 48 picture is given as 48, 64, the reverse of cv::Size's order.
        detailGiven = detail_for(ImageSize{48, 64});
        return CentreChoice{{30, 20}, "cat face", "a note", 12, "cat face"};
    };
    RecordingHost host;
    const ConversionOutcome outcome = convert_picture(r, host);
    ASSERT_TRUE(outcome.ok()) << outcome.error_text();
    EXPECT_EQ(chooserCalls, 0);
    EXPECT_EQ(readPath, picture);
    EXPECT_EQ(detailGiven, 4);
    EXPECT_EQ(outcome.net.center, (Point{30, 20}));
    // The reader's own 12 wins over both the request's 10 and the 4 worked out from the picture's
    // size.
    EXPECT_EQ(outcome.net.det_area_size, 12);
    EXPECT_EQ(outcome.center_reason, "cat face");
    EXPECT_EQ(outcome.detail_reason, "cat face");
    EXPECT_EQ(outcome.warnings, (std::vector<std::string>{"a note"}));
}

TEST_F(Conversion, WithoutACentreReadTheChooserGetsTheWholePicture)
{
    ConversionRequest r = request();
    cv::Size seen;
    r.choose_center = [&](const cv::Mat &decoded, int) {
        seen = decoded.size();
        return CentreChoice{{10, 20}, "middle", "", 8, "default"};
    };
    // An empty answer is no refusal: the conversion goes on and asks the chooser.
    r.read_center = [](const std::string &, const DetailFor &) -> std::optional<CentreChoice> { return std::nullopt; };
    RecordingHost host;
    const ConversionOutcome outcome = convert_picture(r, host);
    ASSERT_TRUE(outcome.ok()) << outcome.error_text();
    EXPECT_EQ(seen, cv::Size(64, 48));
    EXPECT_EQ(outcome.net.center, (Point{10, 20}));
    // The chooser's size replaces the request's 10, just as one from the reader does.
    EXPECT_EQ(outcome.net.det_area_size, 8);
    EXPECT_EQ(outcome.detail_reason, "default");
}

// A centre or detail area read from the file that the net cannot take is
// refused as the same choice made from the decoded picture is.
TEST_F(Conversion, ARefusedReadChoiceIsRefusedAsTheChoosersIs)
{
    // A detail area of 60 cannot fit a picture 48 pixels high: around y 24 it would reach from -6
    // to 54.
    const CentreChoice tooLarge{{32, 24}, "face", "", 60, "face"};
    ConversionRequest chosen = request();
    chosen.choose_center = [&](const cv::Mat &, int) { return tooLarge; };
    ConversionRequest read = chosen;
    read.read_center = [&](const std::string &, const DetailFor &) -> std::optional<CentreChoice> { return tooLarge; };
    RecordingHost host;
    const ConversionOutcome fromChooser = convert_picture(chosen, host);
    const ConversionOutcome fromReader = convert_picture(read, host);
    // Fatal, because the codes are read through these values next.
    ASSERT_TRUE(fromChooser.problem);
    ASSERT_TRUE(fromReader.problem);
    EXPECT_EQ(fromReader.problem->code, fromChooser.problem->code);
    EXPECT_EQ(fromReader.error_text(), fromChooser.error_text());
    // The output folder starts empty in each test, so an empty map means neither refusal wrote
    // anything.
    EXPECT_EQ(folder_contents(out), (std::map<std::string, std::string>{}));
}
