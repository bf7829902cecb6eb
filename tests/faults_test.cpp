// SPDX-License-Identifier: GPL-3.0-or-later
// Output that fails in the middle of a run: reported, never passed over,
// and no temporary files left behind.
#include "conversion/conversion.h"
#include "support/crafted_files.h"
#include "support/picture_factory.h"
#include "support/recording_host.h"
#include "support/refused_side_threads.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

using namespace vemora;

namespace {

// Gives the bare names of the direct entries, folders included. A set makes comparisons
// independent of the order the file system lists them in. The folder must exist, as the iterator
// throws otherwise.
std::set<std::string> names_in(const std::string &folder)
{
    std::set<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Removes the output folder once the net stage is over.
class FolderRemovingHost : public vemora::testing::RecordingHost {
public:
    explicit FolderRemovingHost(std::string folder)
        : folder_(std::move(folder))
    {
    }
    // Called from inside convert_picture, so the folder and whatever the run has put there vanish
    // while the run goes on and still has output to write.
    void step_started(vemora::ConversionStep step) override
    {
        if (step == vemora::ConversionStep::Colouring)
            std::filesystem::remove_all(folder_);
    }

private:
    std::string folder_;
};

// GoogleTest builds a new fixture for each test, so a test may change the request or spoil the
// output folder without touching the next one.
class Faults : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = dir.path().toStdString();
        // The outputs get a folder apart from the input picture, so names_in(out) shows only what
        // a run left there, or what a test placed there itself.
        out = root + "/out";
        std::filesystem::create_directory(out);
        request.image_path = root + "/photo.png";
        vemora::testing::save_picture(request.image_path, vemora::testing::make_photo_like(40, 30));
        request.output_dir = out;
        request.center_in_middle = true;
        request.net.det_area_size = 6;
    }

    QTemporaryDir dir;
    std::string root, out;
    ConversionRequest request;
};

} // namespace

TEST_F(Faults, OutputFolderRemovedBetweenTheStages)
{
    FolderRemovingHost host(out);
    const ConversionOutcome outcome = convert_picture(request, host);
    EXPECT_NE(outcome.error_text().find("Could not write \"" + out + "/photo_"), std::string::npos) << outcome.error_text();
    EXPECT_NE(outcome.error_text().find("No such file or directory"), std::string::npos) << outcome.error_text();
    // The failed run must not bring the folder back either.
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(Faults, AnOutputThatCannotBeReplacedIsFoundBeforeAnythingIsWritten)
{
    // A folder of that name can't be replaced by renaming a file over it. The checks below want it
    // still there, still a folder, and with neither another output nor a temporary file beside it.
    std::filesystem::create_directory(out + "/photo_output.svg"); // in the way of the SVG
    vemora::testing::RecordingHost host;
    const ConversionOutcome outcome = convert_picture(request, host);
    EXPECT_NE(outcome.error_text().find("photo_output.svg"), std::string::npos) << outcome.error_text();
    EXPECT_EQ(names_in(out), (std::set<std::string>{"photo_output.svg"}));
    EXPECT_TRUE(std::filesystem::is_directory(out + "/photo_output.svg"));
}

TEST_F(Faults, AnOutputNameTooLongForTheFileSystemIsRefusedBeforeAnythingIsWritten)
{
    // The net's name fits, the colour output's does not.
    request.image_path = root + "/" + std::string(240, 's') + ".png";
    // The input's own name is 240 + 4 = 244 bytes and can be saved. With "_output.svg" it makes
    // 251, still within 255, but "_color_output.png" adds 17 and makes 257.
    vemora::testing::save_picture(request.image_path, vemora::testing::make_photo_like(40, 30));
    vemora::testing::RecordingHost host;
    const ConversionOutcome outcome = convert_picture(request, host);
    EXPECT_NE(outcome.error_text().find("_color_output.png\" is longer than the 255 bytes"), std::string::npos)
        << outcome.error_text();
    EXPECT_TRUE(names_in(out).empty());
    EXPECT_TRUE(host.net.empty()) << "refused before the net is built";
}

TEST_F(Faults, ACancelledRunWritesNothingAndKeepsTheEarlierSet)
{
    vemora::testing::RecordingHost first;
    ASSERT_TRUE(convert_picture(request, first).ok());
    // Taken after a complete run, so an output missing or a temporary file left by a cancelled run
    // would show as a difference.
    const std::set<std::string> before = names_in(out);
    for (int ring : {1, 2}) {
        vemora::testing::RecordingHost host;
        host.cancel_after_rings = ring;
        request.color_mode = ColourMode::Average;
        const ConversionOutcome outcome = convert_picture(request, host);
        EXPECT_TRUE(outcome.cancelled) << "after ring " << ring;
        // Cancelling is an outcome of its own, not reported as an error.
        EXPECT_TRUE(outcome.error_text().empty()) << outcome.error_text();
        EXPECT_EQ(host.net.size(), static_cast<std::size_t>(ring)) << "stops at the next ring";
        EXPECT_EQ(names_in(out), before);
    }
}

TEST_F(Faults, APictureConvertsOnOneThreadWhenTheSystemRefusesMore)
{
    vemora::testing::RecordingHost host;
    ASSERT_TRUE(convert_picture(request, host).ok());
    // Read now, because the second run writes to the same path.
    const auto withThreads = vemora::testing::read_bytes(out + "/photo_output.svg");

    refuse_side_threads_for_testing(true);
    const ConversionOutcome outcome = convert_picture(request, host);
    // Lifted before the assertion, which leaves the test on failure and would otherwise keep
    // threads refused for the tests after it.
    refuse_side_threads_for_testing(false);
    ASSERT_TRUE(outcome.ok()) << outcome.error_text();
    EXPECT_EQ(vemora::testing::read_bytes(out + "/photo_output.svg"), withThreads);
}
