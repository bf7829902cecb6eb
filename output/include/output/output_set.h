// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "util/problem.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vemora {

// What would stop these outputs from being written, found before anything
// is: a folder that is missing, not a folder or not writable, a target that
// is a folder, a name too long for the file system. A temporary carries its
// target's own name, inside a folder of its run, so a name that fits fits
// its temporary and backup as well.
Check check_output_names(const std::vector<std::filesystem::path> &targets);

// Copies a file that is already in place to another name, as a set of one:
// the target changes only once the whole copy is written.
Check write_copy(const std::filesystem::path &source, const std::filesystem::path &target);

// Whether a name is that of the hidden folder a set makes beside its
// targets while it commits (and, on file systems without unnamed files,
// while it writes): ".vemora-run.PID.RANDOM", holding the temporaries under
// new/, the earlier files under old/ and the journal of the commit.
bool is_run_folder_name(const std::string &name);

// Asked before each rename that moves an output into place: an error
// number makes that rename fail with it. Weak, answering 0: a test program
// links tests/support's switchable one, so no program carries the switch.
int output_rename_fault();

// The outputs of one picture, written as a set. Each goes to a temporary
// file, unnamed where the file system allows, so a process killed while
// writing leaves none behind. Commit, holding a lock on the folder that
// makes commits into it take turns, names the temporaries inside a folder
// of this run (a name no other run can take), keeps the earlier files as
// backups, writes a journal, and only then moves the outputs into place.
// A failed move puts back what had been moved and reports the failure; a
// commit killed part way is made whole by the next set that writes into
// that folder (forward when every new file is there, else back), before it
// does anything else. A run folder is only ever removed by its own set or
// once no live process holds its lock. A set that ends without a commit
// removes its temporaries.
class OutputSet {
public:
    class File;
    struct Folder;

    OutputSet();
    ~OutputSet();
    OutputSet(const OutputSet &) = delete;
    OutputSet &operator=(const OutputSet &) = delete;

    // Opens the temporary file for a target; throws ProblemThrown.
    File &add(const std::filesystem::path &target);
    // Checks that every temporary was written and closes it, then moves
    // them into place, all or none. Throws ProblemThrown, naming the file
    // and the reason.
    void commit();

private:
    Folder &folder_for(const std::filesystem::path &target);
    void move_all_into_place();

    std::vector<std::unique_ptr<Folder>> folders_;
    std::vector<std::unique_ptr<File>> files_;
};

// One output of a set, being written.
class OutputSet::File {
public:
    File(std::filesystem::path target, Folder &folder);
    ~File();
    File(const File &) = delete;
    File &operator=(const File &) = delete;

    // Throws ProblemThrown with the system's reason when a write fails.
    void write(const char *data, std::size_t size);
    void write(const std::vector<unsigned char> &bytes);
    // Moves the write position as lseek does (containers go back to fill
    // in sizes and indexes) and returns the new one; throws ProblemThrown.
    std::int64_t seek(std::int64_t offset, int whence);
    const std::filesystem::path &path() const { return target_; }

private:
    friend class OutputSet;
    [[noreturn]] void fail(const std::string &reason) const;
    void give_name();   // links an unnamed temporary into the run's folder
    void close_checked();
    void back_up_earlier();
    void discard();

    std::filesystem::path target_;
    std::string name_; // the target's file name, also its temporary's and backup's
    Folder &folder_;
    int fd_ = -1;
    bool named_ = false;       // the temporary is in the run folder's new/
    unsigned long new_inode_ = 0;
    bool had_earlier_ = false; // a backup of the earlier file is in old/
};

} // namespace vemora
