// SPDX-License-Identifier: GPL-3.0-or-later
// A picture's outputs are committed as a set: until every one is written
// the earlier set stays byte for byte, and nothing extra is left behind.
#include "output/output_set.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

using namespace vemora;
namespace fs = std::filesystem;

namespace {

std::map<std::string, std::string> contents_of(const fs::path &folder)
{
    std::map<std::string, std::string> files;
    for (const auto &entry : fs::directory_iterator(folder)) {
        if (entry.is_directory()) {
            files[entry.path().filename().string()] = "(folder)";
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

void write_set(const fs::path &folder, const std::string &text)
{
    OutputSet set;
    set.add(folder / "a.png").write(text.data(), text.size());
    set.add(folder / "b.svg").write(text.data(), text.size());
    set.commit();
}

class OutputSetTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    fs::path folder{dir.path().toStdString()};
};

} // namespace

TEST_F(OutputSetTest, CommitReplacesEveryTargetAndLeavesNothingElse)
{
    write_set(folder, "old");
    write_set(folder, "new");
    EXPECT_EQ(contents_of(folder), (std::map<std::string, std::string>{{"a.png", "new"}, {"b.svg", "new"}}));
}

TEST_F(OutputSetTest, ASetThatEndsWithoutCommitLeavesTheEarlierSetByteForByte)
{
    write_set(folder, "old");
    const auto before = contents_of(folder);
    try {
        OutputSet set;
        set.add(folder / "a.png").write("new", 3);
        set.add(folder / "b.svg").write("ne", 2);
        throw std::runtime_error("a failure half way through the set");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(contents_of(folder), before);
}

TEST_F(OutputSetTest, AStaleTemporaryOfAKilledRunIsReplacedNotPiledUp)
{
    std::ofstream(temporary_path_for(folder / "a.png")) << "left by a run that was killed";
    write_set(folder, "new");
    EXPECT_EQ(contents_of(folder), (std::map<std::string, std::string>{{"a.png", "new"}, {"b.svg", "new"}}));
}

TEST_F(OutputSetTest, AFailedCommitNamesTheFileAndTheSystemsReasonAndKeepsTheEarlierSet)
{
    write_set(folder, "old");
    // Something that is not ours sits where b.svg's temporary must go.
    const fs::path blocked = temporary_path_for(folder / "b.svg");
    fs::create_directory(blocked);
    std::ofstream(blocked / "keep") << "x";
    try {
        OutputSet set;
        set.add(folder / "a.png").write("new", 3);
        set.add(folder / "b.svg").write("new", 3);
        set.commit();
        ADD_FAILURE() << "the commit should have failed";
    } catch (const ProblemThrown &e) {
        EXPECT_EQ(e.problem.code, ProblemCode::OutputNotWritten);
        const std::string message = e.problem.text();
        EXPECT_NE(message.find("Could not write \"" + (folder / "b.svg").string() + "\": "), std::string::npos)
            << message;
        EXPECT_EQ(message.find("Unknown error"), std::string::npos) << message;
    }
    auto after = contents_of(folder);
    after.erase(blocked.filename().string());
    EXPECT_EQ(after, (std::map<std::string, std::string>{{"a.png", "old"}, {"b.svg", "old"}}));
}

TEST_F(OutputSetTest, NamesThatCannotBeWrittenAreFoundBeforeAnythingIsWritten)
{
    fs::create_directory(folder / "in the way.png");
    std::ofstream(folder / "a file") << "x";
    const std::string longest(255, 'n');
    struct Case {
        const char *name;
        fs::path target;
        const char *problem; // empty: no problem
    };
    const Case cases[] = {
        {"plain name", folder / "photo_net.png", ""},
        {"longest name the file system takes, but not its temporary", folder / longest, "longer than the 255 bytes"},
        {"a 240-byte stem with the colour suffix", folder / (std::string(240, 's') + "_color_output.png"),
         "longer than the 255 bytes"},
        {"missing folder", folder / "missing" / "x.png", "does not exist"},
        {"folder that is a file", folder / "a file" / "x.png", "is not a folder"},
        {"target that is a folder", folder / "in the way.png", "a folder of that name is in the way"},
    };
    for (const Case &c : cases) {
        const std::string problem = problem_text(check_output_names({c.target}));
        if (*c.problem == '\0')
            EXPECT_EQ(problem, "") << c.name;
        else
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.name << ": " << problem;
    }
}
