// SPDX-License-Identifier: GPL-3.0-or-later
// Problems carry a code and values; their English message is the code's
// wording with the values put in, exactly as the user reads it.
#include "conversion/output_kinds.h"
#include "util/problem.h"

#include <gtest/gtest.h>

using namespace vemora;

// The third case rules out filling markers one after another over the whole text: "%1 %2" with
// "%2" and "x" would then turn into "x x", not "%2 x".
TEST(Problem, ValuesGoWhereTheWordingNamesThemAndStayAsTheyAre)
{
    struct Case {
        const char *name;
        std::string wording;
        std::vector<std::string> values;
        std::string expected;
    };
    const Case cases[] = {
        {"in order", "%1 and %2", {"a", "b"}, "a and b"},
        {"out of order, twice", "%2%1%2", {"a", "b"}, "bab"},
        {"a value holding a marker is not filled again", "%1 %2", {"%2", "x"}, "%2 x"},
        {"a percent sign without a number stays", "100% of %1", {"it"}, "100% of it"},
        {"a marker without its value stays", "%1 %3", {"a"}, "a %3"},
        {"a marker at the very end", "ends with %", {}, "ends with %"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fill_wording(c.wording, c.values), c.expected) << c.name;
    // The same rule through Problem::text: the percent sign inside the file name must come out
    // untouched.
    EXPECT_EQ((Problem{ProblemCode::OutputNotWritten, {"o/50%_net.png", "No space left on device"}}.text()),
              "Could not write \"o/50%_net.png\": No space left on device");
}

// The codes are walked as numbers from 0 to OutputsClash. A code placed after that one is checked
// only once the loop's bound is moved to it.
TEST(Problem, EveryCodeHasAWording)
{
    for (int code = 0; code <= static_cast<int>(ProblemCode::OutputsClash); ++code)
        EXPECT_STRNE(problem_wording(static_cast<ProblemCode>(code)), "") << "code " << code;
}

TEST(Problem, AnOutputFolderPastTheSystemsNameLimitsIsFoundFromItsText)
{
    // Under the test's working folder, whose file system takes 255-byte names.
    struct Case {
        const char *name;
        std::string folder;
        bool tooLong;
    };
    // Grows by "a/" while two bytes still fit: 2047 rounds give 4094 bytes, and a single "a" then
    // makes exactly 4095. Every name in it is one byte long, so only the whole length can break a
    // limit.
    std::string path4095;
    while (path4095.size() < 4095)
        path4095 += path4095.size() + 2 <= 4095 ? "a/" : "a";
    // Each limit is tried on both sides, 255 and 256 bytes for a name, 4095 and 4096 for the path.
    // The extra "a" of the last case only makes a two-byte name, so the total alone is at fault
    // there.
    const Case cases[] = {
        {"the current folder", "", false},
        {"a short name", "Output", false},
        {"a 255-byte name", std::string(255, 'n'), false},
        {"a 256-byte name", std::string(256, 'n'), true},
        {"a 256-byte name deeper down, with a slash after it", "out/" + std::string(256, 'n') + "/", true},
        {"an absolute path with a 256-byte name", "/tmp/" + std::string(256, 'n'), true},
        {"a 4095-byte path", path4095, false},
        {"a 4096-byte path", path4095 + "a", true},
    };
    for (const Case &c : cases) {
        const std::optional<Problem> problem = output_folder_past_name_limits(c.folder);
        EXPECT_EQ(problem.has_value(), c.tooLong) << c.name;
        // No value means the folder fits, so the message is compared only where there is one.
        if (problem) {
            EXPECT_EQ(problem->text(), "The name of the output folder \"" + c.folder
                                           + "\" is too long: the system takes paths of at most 4095 bytes, with at "
                                             "most 255 bytes for each name in them.")
                << c.name;
        }
    }
}

// Only the last extension and the source folder are dropped: "dir/photo.v2.jpg" keeps the stem
// "photo.v2". An empty output folder adds no leading slash.
TEST(OutputKinds, APictureGetsTheNetTheColourPngAndTheSvgNamedAfterItsStem)
{
    const OutputFiles files = output_files_for("out", "dir/photo.v2.jpg");
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(output_paths_text(files), "out/photo.v2_net.png, out/photo.v2_color_output.png, out/photo.v2_output.svg");
    EXPECT_EQ(output_path_of(files, OutputKind::Colour), "out/photo.v2_color_output.png");
    EXPECT_EQ(output_paths_text(output_files_for("", "photo.png")), "photo_net.png, photo_color_output.png, photo_output.svg");
}
