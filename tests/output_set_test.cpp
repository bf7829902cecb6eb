// SPDX-License-Identifier: GPL-3.0-or-later
// A picture's outputs are committed as a set: until every one is written
// the earlier set stays byte for byte, a failed or killed commit ends all
// old or all new, runs sharing a folder leave one whole set, and nothing
// extra is left behind.
#include "output/output_set.h"
#include "support/output_rename_faults.h"

#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

using namespace vemora;
namespace fs = std::filesystem;

namespace {

// Maps each name to its bytes, so one comparison finds a changed, a lost and an extra file alike.
// The map also sorts the names, as a directory is listed in no fixed order. Folders are not
// entered but appear as "(folder)", which makes a run folder left behind visible.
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

// Both files get the same text, so a mix of two sets shows as two different texts. The order
// matters to the tests with rename faults: rename 1 puts a.png in place and rename 2 puts b.svg.
void write_set(const fs::path &folder, const std::string &text)
{
    OutputSet set;
    set.add(folder / "a.png").write(text.data(), text.size());
    set.add(folder / "b.svg").write(text.data(), text.size());
    set.commit();
}

class OutputSetTest : public ::testing::Test {
protected:
    // Must stay above folder, which is initialised from its path: members are built in the order
    // they are declared. The temporary folder is deleted with this object, so each test starts
    // with an empty one.
    QTemporaryDir dir;
    fs::path folder{dir.path().toStdString()};
};

} // namespace

TEST_F(OutputSetTest, CommitReplacesEveryTargetAndLeavesNothingElse)
{
    write_set(folder, "old");
    // The first call commits into an empty folder, this one over files that exist.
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
        // The throw leaves the block that owns the set, so its destructor has run before the
        // folder is compared. At that point one file is written in full and the other in part.
        throw std::runtime_error("a failure half way through the set");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(contents_of(folder), before);
}

TEST_F(OutputSetTest, TwoSetsInterleavedOnTheSameTargetsBothCommitAndTheLaterCommitWinsWhole)
{
    write_set(folder, "old");
    // Both sets are open and written before either commits, so neither may take the other's
    // unfinished files for leftovers.
    OutputSet first, second;
    for (auto [set, text] : {std::pair{&first, "first"}, std::pair{&second, "second"}}) {
        set->add(folder / "a.png").write(text, std::strlen(text));
        set->add(folder / "b.svg").write(text, std::strlen(text));
    }
    // The set made second commits first. The final content therefore shows that the order of the
    // commits decides, not the order in which the sets were made.
    second.commit();
    first.commit();
    EXPECT_EQ(contents_of(folder), (std::map<std::string, std::string>{{"a.png", "first"}, {"b.svg", "first"}}));
}

TEST_F(OutputSetTest, ACommitIntoTheFolderFromAnotherProcessWaitsItsTurnAndTheLaterWinsWhole)
{
    write_set(folder, "old");
    // At this process's first rename another process commits its own set
    // into the folder: it waits for the folder's lock, not on any timing.
    pid_t other = -1;
    // The hook gets the number of the rename, counted from 1 since the hook was put in. Returning
    // 0 lets the rename go ahead; an errno value makes it fail with that error.
    on_output_renames_for_testing([&](int rename) {
        if (rename == 1) {
            // The child is a copy of this process, fixture included. It must leave through _exit
            // on both paths, or it would go on running the tests and delete the shared temporary
            // folder from its own copy of dir.
            other = ::fork();
            if (other == 0) {
                // Its own renames come after the first: the hook lets them be.
                try {
                    write_set(folder, "later");
                    ::_exit(0);
                } catch (...) {
                    ::_exit(1);
                }
            }
        }
        return 0;
    });
    write_set(folder, "earlier");
    on_output_renames_for_testing({});
    // If the hook did not run or fork failed, other is still -1, and waitpid would take that as
    // any child.
    ASSERT_GT(other, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the later commit failed";
    EXPECT_EQ(contents_of(folder), (std::map<std::string, std::string>{{"a.png", "later"}, {"b.svg", "later"}}));
}

// One pass leaves the folder unlocked and the other locks it. In both the folder is open, so it is
// the lock that marks a run as live, not the open descriptor.
TEST_F(OutputSetTest, ARunFolderIsRemovedOnlyOnceNoLiveRunHoldsItsLock)
{
    for (const bool live : {false, true}) {
        const fs::path run = folder / ".vemora-run.99999999.0123456789abcdef";
        fs::create_directories(run / "new");
        std::ofstream(run / "new" / "a.png") << "left by a run";
        const int lock = ::open(run.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(lock, 0);
        if (live) {
            // A flock belongs to the open file description, so it also holds against a second open
            // of the folder in this same process. That lets one process play both runs. LOCK_NB
            // makes a lock already taken fail the test rather than hang it.
            ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
        }
        write_set(folder, "new");
        ::close(lock);
        auto expected = std::map<std::string, std::string>{{"a.png", "new"}, {"b.svg", "new"}};
        if (live)
            expected[run.filename().string()] = "(folder)";
        EXPECT_EQ(contents_of(folder), expected) << (live ? "live" : "stale");
        // The live pass leaves the run folder standing, so it is removed by hand.
        fs::remove_all(run);
    }
}

TEST_F(OutputSetTest, AFailedRenameNamesTheFileAndTheSystemsReasonAndPutsTheEarlierSetBack)
{
    struct Case {
        const char *name;
        bool earlier; // an earlier set is there
        int failing;  // the rename that fails
    };
    // When the second rename fails, a.png is already the new one. Over an earlier set its old
    // content must come back; in an empty folder it must be taken away again.
    const Case cases[] = {
        {"first rename, over an earlier set", true, 1},
        {"second rename, over an earlier set", true, 2},
        {"second rename, into an empty folder", false, 2},
    };
    for (const Case &c : cases) {
        for (const auto &entry : fs::directory_iterator(folder))
            fs::remove_all(entry.path());
        if (c.earlier)
            write_set(folder, "old");
        const auto before = contents_of(folder);
        // One rename fails and those with other numbers go ahead, so the way back to the earlier
        // set is not blocked by the hook.
        on_output_renames_for_testing([&](int rename) { return rename == c.failing ? EIO : 0; });
        try {
            write_set(folder, "new");
            ADD_FAILURE() << c.name << ": the commit should have failed";
        } catch (const ProblemThrown &e) {
            EXPECT_EQ(e.problem.code, ProblemCode::OutputNotWritten) << c.name;
            // The message must name the file whose rename failed, which follows from the order in
            // write_set.
            const std::string failed = (folder / (c.failing == 1 ? "a.png" : "b.svg")).string();
            EXPECT_EQ(e.problem.text(), "Could not write \"" + failed + "\": " + std::strerror(EIO)) << c.name;
        }
        on_output_renames_for_testing({});
        EXPECT_EQ(contents_of(folder), before) << c.name << ": not the earlier set alone";
    }
}

TEST_F(OutputSetTest, ACommitKilledBetweenRenamesIsMadeWholeByTheNextSetInTheFolder)
{
    struct Case {
        const char *name;
        bool lose_a_new_file; // one new file is gone when the next set comes
        const char *whole;
    };
    const Case cases[] = {
        {"every new file there: forward", false, "new"},
        {"a new file lost: back", true, "old"},
    };
    for (const Case &c : cases) {
        for (const auto &entry : fs::directory_iterator(folder))
            fs::remove_all(entry.path());
        write_set(folder, "old");
        // A real process has to die here: _exit runs no destructors, so the run folder stays as a
        // kill would leave it. The hook is put in by the child alone and needs no clearing in the
        // parent.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            on_output_renames_for_testing([](int rename) {
                // Leaves before the second rename is done, so a.png is new and b.svg still old.
                // The code 42 tells this exit from the 1 used when the commit returns or throws.
                if (rename == 2)
                    ::_exit(42);
                return 0;
            });
            try {
                write_set(folder, "new");
            } catch (...) {
            }
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 42) << c.name;

        auto torn = contents_of(folder);
        EXPECT_EQ(torn["a.png"], "new") << c.name;
        EXPECT_EQ(torn["b.svg"], "old") << c.name;
        fs::path run;
        for (const auto &entry : fs::directory_iterator(folder))
            if (is_run_folder_name(entry.path().filename().string()))
                run = entry.path();
        ASSERT_FALSE(run.empty()) << c.name << ": no run folder with the journal";
        EXPECT_TRUE(fs::exists(run / "journal")) << c.name;
        EXPECT_TRUE(fs::exists(run / "old" / "a.png")) << c.name << ": no backup";
        // b.svg is the file not yet renamed. Without its new content the set cannot be completed,
        // so a.png has to come back from the backup in "old".
        if (c.lose_a_new_file)
            fs::remove(run / "new" / "b.svg");

        OutputSet next;
        // Nothing is written or committed, so beginning the next set is enough to repair the
        // folder. That set is still alive when the folder is compared, and c.txt must not show
        // yet.
        next.add(folder / "c.txt");
        EXPECT_EQ(contents_of(folder), (std::map<std::string, std::string>{{"a.png", c.whole}, {"b.svg", c.whole}}))
            << c.name;
    }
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
    // The 255-byte name must pass, so nothing may be appended to a target's name while it is being
    // written. The suffix "_color_output.png" has 17 bytes, so a 240-byte stem comes to 257.
    const Case cases[] = {
        {"plain name", folder / "photo_net.png", ""},
        {"longest name the file system takes", folder / longest, ""},
        {"a byte longer", folder / (longest + "n"), "longer than the 255 bytes"},
        {"a 240-byte stem with the colour suffix", folder / (std::string(240, 's') + "_color_output.png"),
         "longer than the 255 bytes"},
        {"missing folder", folder / "missing" / "x.png", "does not exist"},
        {"folder with a name past the file system's limit", folder / (longest + "n") / "x.png",
         "n\" is too long: the system takes paths of at most 4095 bytes, with at most 255 bytes for each name"},
        {"folder that is a file", folder / "a file" / "x.png", "is not a folder"},
        {"target that is a folder", folder / "in the way.png", "a folder of that name is in the way"},
    };
    for (const Case &c : cases) {
        const std::string problem = problem_text(check_output_names({c.target}));
        // An empty text is found in every message, so the rows without a problem are compared
        // whole.
        if (*c.problem == '\0')
            EXPECT_EQ(problem, "") << c.name;
        else
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.name << ": " << problem;
    }
}
