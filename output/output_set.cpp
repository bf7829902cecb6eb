#include "output/output_set.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace vemora {

namespace fs = std::filesystem;

namespace {

std::string quoted(const fs::path &path) { return "\"" + path.native() + "\""; }

fs::path folder_of(const fs::path &target)
{
    return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

std::string folder_problem(const fs::path &folder)
{
    std::error_code ec;
    const fs::file_status status = fs::status(folder, ec);
    if (ec || !fs::exists(status))
        return "The output folder " + quoted(folder) + " does not exist.";
    if (!fs::is_directory(status))
        return "The output folder " + quoted(folder) + " is not a folder.";
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return "The output folder " + quoted(folder) + " cannot be written to.";
    return {};
}

std::size_t longest_name(const fs::path &folder)
{
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : std::size_t{NAME_MAX};
}

std::string target_problem(const fs::path &target)
{
    const fs::path folder = folder_of(target);
    if (std::string problem = folder_problem(folder); !problem.empty())
        return problem;
    const std::size_t limit = longest_name(folder);
    for (const fs::path &name : {target, temporary_path_for(target)}) {
        if (name.filename().native().size() > limit)
            return "The output name " + quoted(name.filename()) + " is longer than the " + std::to_string(limit)
                   + " bytes a file name may have in " + quoted(folder) + ". Use a shorter picture name.";
    }
    std::error_code ec;
    if (fs::is_directory(target, ec))
        return "The output " + quoted(target) + " cannot be written: a folder of that name is in the way.";
    return {};
}

std::string system_reason(int error) { return std::strerror(error); }

} // namespace

fs::path temporary_path_for(const fs::path &target)
{
    return folder_of(target) / ("." + target.filename().native() + ".part");
}

std::string output_names_problem(const std::vector<fs::path> &targets)
{
    for (const fs::path &target : targets)
        if (std::string problem = target_problem(target); !problem.empty())
            return problem;
    return {};
}

OutputSet::OutputSet() = default;
OutputSet::~OutputSet() = default; // each uncommitted file removes its temporary

OutputSet::File &OutputSet::add(const fs::path &target)
{
    files_.push_back(std::make_unique<File>(target));
    return *files_.back();
}

void OutputSet::commit()
{
    // Name and close every temporary first: a failure here leaves every
    // earlier output untouched. Only then replace the targets.
    for (const auto &file : files_) {
        file->give_name();
        file->close_checked();
    }
    for (const auto &file : files_)
        file->move_into_place();
    files_.clear();
}

OutputSet::File::File(fs::path target)
    : target_(std::move(target))
    , temporary_(temporary_path_for(target_))
{
    // An unnamed file in the target's folder vanishes with the process if
    // it dies; file systems without them get a named temporary instead.
    fd_ = ::open(folder_of(target_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        fd_ = ::open(temporary_.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0666);
        if (fd_ < 0)
            fail(system_reason(errno));
        named_ = true;
    }
}

OutputSet::File::~File() { discard(); }

void OutputSet::File::write(const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd_, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(system_reason(errno));
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

void OutputSet::File::write(const std::vector<unsigned char> &bytes)
{
    write(reinterpret_cast<const char *>(bytes.data()), bytes.size());
}

void OutputSet::File::give_name()
{
    if (named_)
        return;
    ::unlink(temporary_.c_str()); // a stale temporary of a run that was killed
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary_.c_str(), AT_SYMLINK_FOLLOW) != 0)
        fail(system_reason(errno));
    named_ = true;
}

void OutputSet::File::close_checked()
{
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) // a full disk may first show here
        fail(system_reason(errno));
}

void OutputSet::File::move_into_place()
{
    if (::rename(temporary_.c_str(), target_.c_str()) != 0)
        fail(system_reason(errno));
    named_ = false;
}

void OutputSet::File::discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (named_) {
        ::unlink(temporary_.c_str());
        named_ = false;
    }
}

void OutputSet::File::fail(const std::string &reason) const
{
    throw OutputError("Could not write " + quoted(target_) + ": " + reason);
}

} // namespace vemora
