// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/output_set.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>

namespace vemora {

namespace fs = std::filesystem;

namespace {

fs::path folder_of(const fs::path &target)
{
    return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

std::optional<Problem> folder_problem(const fs::path &folder)
{
    std::error_code ec;
    const fs::file_status status = fs::status(folder, ec);
    if (ec || !fs::exists(status))
        return Problem{ProblemCode::OutputFolderMissing, {folder.native()}};
    if (!fs::is_directory(status))
        return Problem{ProblemCode::OutputFolderNotFolder, {folder.native()}};
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return Problem{ProblemCode::OutputFolderReadOnly, {folder.native()}};
    return std::nullopt;
}

std::size_t longest_name(const fs::path &folder)
{
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : std::size_t{NAME_MAX};
}

std::optional<Problem> target_problem(const fs::path &target)
{
    const fs::path folder = folder_of(target);
    if (std::optional<Problem> problem = folder_problem(folder))
        return problem;
    const std::size_t limit = longest_name(folder);
    for (const fs::path &name : {target, temporary_path_for(target)}) {
        if (name.filename().native().size() > limit)
            return Problem{ProblemCode::OutputNameTooLong,
                           {name.filename().native(), std::to_string(limit), folder.native()}};
    }
    std::error_code ec;
    if (fs::is_directory(target, ec))
        return Problem{ProblemCode::OutputFolderInTheWay, {target.native()}};
    return std::nullopt;
}

std::string system_reason(int error) { return std::strerror(error); }

struct ReadDescriptor {
    int fd;
    ~ReadDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

fs::path temporary_path_for(const fs::path &target)
{
    return folder_of(target) / ("." + target.filename().native() + ".part");
}

Check check_output_names(const std::vector<fs::path> &targets)
{
    for (const fs::path &target : targets)
        if (std::optional<Problem> problem = target_problem(target))
            return *std::move(problem);
    return checked();
}

Check write_copy(const fs::path &source, const fs::path &target)
{
    try {
        if (Check names = check_output_names({target}); !names)
            return names;
        const ReadDescriptor from{::open(source.c_str(), O_RDONLY | O_CLOEXEC)};
        if (from.fd < 0)
            throw_problem(ProblemCode::OutputNotWritten, {target.native(), system_reason(errno)});
        OutputSet set;
        OutputSet::File &copy = set.add(target);
        char buffer[1 << 16];
        for (;;) {
            const ssize_t got = ::read(from.fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                throw_problem(ProblemCode::OutputNotWritten, {target.native(), system_reason(errno)});
            if (got == 0)
                break;
            copy.write(buffer, static_cast<std::size_t>(got));
        }
        set.commit();
    } catch (const ProblemThrown &thrown) {
        return thrown.problem;
    }
    return checked();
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
    throw_problem(ProblemCode::OutputNotWritten, {target_.native(), reason});
}

} // namespace vemora
