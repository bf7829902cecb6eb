#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vemora {

// A result file could not be written; the message names the path and why.
class OutputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file that appears whole or not at all: bytes go to a temporary file
// beside the target, which replaces the target only on commit. Without a
// commit the temporary file is removed and an earlier file stays as it was.
class OutputFile {
public:
    explicit OutputFile(const std::string &path);
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    void write(const char *data, std::size_t size);
    void commit();
    const std::string &path() const { return path_; }

private:
    [[noreturn]] void fail(const std::string &reason) const;

    std::string path_;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

void write_file_atomically(const std::string &path, const std::vector<unsigned char> &bytes);

// Joins a folder and a file name; an empty folder gives the bare name.
std::string join_path(const std::string &folder, const std::string &name);

} // namespace vemora
