// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "util/problem.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vemora {

// The name a target is written under while its set is open: hidden, beside
// the target and the same on every run, so a run that was killed between
// naming its temporaries and moving them into place leaves at most one
// stale file per output, which the next run replaces.
std::filesystem::path temporary_path_for(const std::filesystem::path &target);

// What would stop these outputs from being written, found before anything
// is: a folder that is missing, not a folder or not writable, a target that
// is a folder, a name or temporary name too long for the file system.
Check check_output_names(const std::vector<std::filesystem::path> &targets);

// Copies a file that is already in place to another name, as a set of one:
// the target changes only once the whole copy is written.
Check write_copy(const std::filesystem::path &source, const std::filesystem::path &target);

// The outputs of one picture, written as a set: each goes to a temporary
// file beside its target, and only commit moves them into place, one after
// another. Until then every earlier output stays as it was, byte for byte;
// a set that ends without a commit, by a failure, a cancel or an exception,
// removes its temporaries. Where the file system allows, the temporaries
// have no name until commit, so even a killed process leaves none behind.
class OutputSet {
public:
    class File;

    OutputSet();
    ~OutputSet();
    OutputSet(const OutputSet &) = delete;
    OutputSet &operator=(const OutputSet &) = delete;

    // Opens the temporary file for a target; throws ProblemThrown.
    File &add(const std::filesystem::path &target);
    // Checks that every temporary was written and closes it, then moves
    // each into place. Throws ProblemThrown, naming the file and the reason.
    void commit();

private:
    std::vector<std::unique_ptr<File>> files_;
};

// One output of a set, being written.
class OutputSet::File {
public:
    explicit File(std::filesystem::path target);
    ~File();
    File(const File &) = delete;
    File &operator=(const File &) = delete;

    // Throws ProblemThrown with the system's reason when a write fails.
    void write(const char *data, std::size_t size);
    void write(const std::vector<unsigned char> &bytes);
    const std::filesystem::path &path() const { return target_; }

private:
    friend class OutputSet;
    [[noreturn]] void fail(const std::string &reason) const;
    void give_name();   // links an unnamed temporary under its temporary name
    void close_checked();
    void move_into_place();
    void discard();

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    int fd_ = -1;
    bool named_ = false; // the temporary exists under temporary_
};

} // namespace vemora
