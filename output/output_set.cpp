// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/output_set.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <tuple>

namespace vemora {

namespace fs = std::filesystem;

// Weak: a test program links tests/support's definition in its place.
[[gnu::weak]] int output_rename_fault() { return 0; }

namespace {

const std::string run_prefix = ".vemora-run.";
const std::string journal_header = "vemora-commit 1\n";

fs::path folder_of(const fs::path &target)
{
    return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

std::optional<Problem> folder_problem(const fs::path &folder)
{
    std::error_code ec;
    const fs::file_status status = fs::status(folder, ec);
    if (ec == std::errc::filename_too_long)
        return output_folder_name_too_long(folder.native());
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
    if (target.filename().native().size() > limit)
        return Problem{ProblemCode::OutputNameTooLong,
                       {target.filename().native(), std::to_string(limit), folder.native()}};
    std::error_code ec;
    if (fs::is_directory(target, ec))
        return Problem{ProblemCode::OutputFolderInTheWay, {target.native()}};
    return std::nullopt;
}

std::string system_reason(int error) { return std::strerror(error); }

struct Descriptor {
    int fd;
    explicit Descriptor(int fd_) : fd(fd_) {}
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

bool take_lock(int fd, bool wait)
{
    if (fd < 0)
        return false;
    int result;
    do
        result = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
    while (result != 0 && errno == EINTR);
    return result == 0;
}

// The random half of a run folder's name; the process id is the other.
std::string random_hex()
{
    unsigned long long value = 0;
    if (::getrandom(&value, sizeof value, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof value))
        value = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", value);
    return text;
}

// Errno, or 0.
int write_whole_file(const fs::path &path, const std::string &text, mode_t mode)
{
    const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
    if (fd < 0)
        return errno;
    const char *data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0) {
            const int error = errno;
            ::close(fd);
            return error;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return ::close(fd) == 0 ? 0 : errno;
}

// Errno, or 0: where hard links fail, the backup is a copy.
int copy_file(const fs::path &from, const fs::path &to, mode_t mode)
{
    const Descriptor source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (source.fd < 0)
        return errno;
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(source.fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return write_whole_file(to, bytes, mode);
}

unsigned long inode_of(const fs::path &path)
{
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0 ? static_cast<unsigned long>(status.st_ino) : 0;
}

// One line of a journal: a target, the inode its new file has, and whether
// old/ holds its earlier file.
struct JournalEntry {
    bool had_earlier;
    unsigned long new_inode;
    std::string name;
};

std::string journal_text(const std::vector<JournalEntry> &entries)
{
    // Names may hold any byte but NUL and '/', so NUL ends each entry.
    std::string text = journal_header;
    for (const JournalEntry &entry : entries) {
        text += entry.had_earlier ? 'o' : 'n';
        text += ' ' + std::to_string(entry.new_inode) + ' ' + entry.name;
        text += '\0';
    }
    return text;
}

std::optional<std::vector<JournalEntry>> read_journal(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    if (!in || text.compare(0, journal_header.size(), journal_header) != 0)
        return std::nullopt;
    std::vector<JournalEntry> entries;
    std::size_t at = journal_header.size();
    while (at < text.size()) {
        const std::size_t end = text.find('\0', at);
        if (end == std::string::npos)
            return std::nullopt;
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        const std::size_t space = line.find(' ', 2);
        if (line.size() < 4 || (line[0] != 'o' && line[0] != 'n') || line[1] != ' ' || space == std::string::npos)
            return std::nullopt;
        JournalEntry entry{line[0] == 'o', std::strtoul(line.c_str() + 2, nullptr, 10), line.substr(space + 1)};
        if (entry.name.empty() || entry.name == "." || entry.name == ".." ||
            entry.name.find('/') != std::string::npos)
            return std::nullopt;
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Finishes the commit a killed run left in its run folder: forward when
// every new file is in place or still waiting in new/, else back to the
// earlier files. Empty when done, else why not.
std::string settle_run(const fs::path &folder, const fs::path &run)
{
    const fs::path journal = run / "journal";
    if (::access(journal.c_str(), F_OK) != 0)
        return errno == ENOENT ? std::string() : system_reason(errno); // killed before or after its commit
    const std::optional<std::vector<JournalEntry>> entries = read_journal(journal);
    if (!entries)
        return "the journal " + journal.native() + " is unreadable";
    const bool forward = std::all_of(entries->begin(), entries->end(), [&](const JournalEntry &entry) {
        return ::access((run / "new" / entry.name).c_str(), F_OK) == 0 ||
               inode_of(folder / entry.name) == entry.new_inode;
    });
    for (const JournalEntry &entry : *entries) {
        const fs::path target = folder / entry.name;
        int result = 0;
        if (forward) {
            const fs::path waiting = run / "new" / entry.name;
            if (::access(waiting.c_str(), F_OK) == 0)
                result = ::rename(waiting.c_str(), target.c_str());
        } else if (inode_of(target) == entry.new_inode) {
            result = entry.had_earlier ? ::rename((run / "old" / entry.name).c_str(), target.c_str())
                                       : ::unlink(target.c_str());
        }
        if (result != 0)
            return system_reason(errno);
    }
    return ::unlink(journal.c_str()) == 0 ? std::string() : system_reason(errno);
}

// Settles and removes the run folders in a folder whose runs are gone: a
// live run holds its run folder's lock. The caller holds the folder's lock,
// under which run folders are made, so none is seen before it is locked.
std::string settle_stale_runs(const fs::path &folder)
{
    std::vector<fs::path> runs;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (is_run_folder_name(it->path().filename().native()) && it->is_directory(ec) && !it->is_symlink(ec))
            runs.push_back(it->path());
    for (const fs::path &run : runs) {
        const Descriptor lock(::open(run.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!take_lock(lock.fd, false))
            continue; // live, or its lock cannot be told
        if (std::string reason = settle_run(folder, run); !reason.empty())
            return reason;
        fs::remove_all(run, ec);
    }
    return {};
}

} // namespace

bool is_run_folder_name(const std::string &name) { return name.compare(0, run_prefix.size(), run_prefix) == 0; }

// The folder the targets of a set go into, and this set's run folder there.
struct OutputSet::Folder {
    fs::path path;
    dev_t device = 0;
    ino_t inode = 0;
    int fd = -1;         // the folder itself, whose lock makes commits take turns
    fs::path run;        // this set's run folder, once made
    int run_fd = -1;     // locked while the set lives: the run is live
    bool keep_run = false; // a rollback that failed: the journal stays for the next run

    ~Folder()
    {
        remove_run();
        if (run_fd >= 0)
            ::close(run_fd);
        if (fd >= 0)
            ::close(fd);
    }

    bool lock(bool wait) { return take_lock(fd, wait); }
    void unlock()
    {
        if (fd >= 0)
            ::flock(fd, LOCK_UN);
    }

    // Made under the folder's lock. Empty when made, else why not.
    std::string make_run()
    {
        if (!run.empty())
            return {};
        fs::path name;
        for (;;) {
            name = path / (run_prefix + std::to_string(::getpid()) + "." + random_hex());
            if (::mkdir(name.c_str(), 0700) == 0)
                break;
            if (errno != EEXIST)
                return system_reason(errno);
        }
        run = name;
        run_fd = ::open(run.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        take_lock(run_fd, false);
        for (const char *part : {"new", "old"})
            if (::mkdir((run / part).c_str(), 0700) != 0)
                return system_reason(errno);
        return {};
    }

    void remove_run()
    {
        if (run.empty() || keep_run)
            return;
        std::error_code ec;
        fs::remove_all(run, ec);
        run.clear();
        if (run_fd >= 0)
            ::close(run_fd);
        run_fd = -1;
    }
};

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
        const Descriptor from(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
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
// Each uncommitted file removes its temporary, then each folder its run folder.
OutputSet::~OutputSet() = default;

OutputSet::Folder &OutputSet::folder_for(const fs::path &target)
{
    const fs::path path = folder_of(target);
    struct stat status;
    if (::stat(path.c_str(), &status) != 0)
        throw_problem(ProblemCode::OutputNotWritten, {target.native(), system_reason(errno)});
    for (const auto &folder : folders_)
        if (folder->device == status.st_dev && folder->inode == status.st_ino)
            return *folder;
    auto folder = std::make_unique<Folder>();
    folder->path = path;
    folder->device = status.st_dev;
    folder->inode = status.st_ino;
    folder->fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A commit a killed run left half done is made whole first. A folder
    // locked now is being committed into; commit settles it then.
    if (folder->lock(false)) {
        settle_stale_runs(path);
        folder->unlock();
    }
    folders_.push_back(std::move(folder));
    return *folders_.back();
}

OutputSet::File &OutputSet::add(const fs::path &target)
{
    Folder &folder = folder_for(target);
    files_.push_back(std::make_unique<File>(target, folder));
    return *files_.back();
}

void OutputSet::commit()
{
    // Every set takes its folders' locks in one order, so two never wait
    // on each other crosswise.
    std::vector<Folder *> order;
    for (const auto &folder : folders_)
        order.push_back(folder.get());
    std::sort(order.begin(), order.end(), [](const Folder *a, const Folder *b) {
        return std::tie(a->device, a->inode) < std::tie(b->device, b->inode);
    });
    struct Locks {
        std::vector<Folder *> &folders;
        ~Locks()
        {
            for (Folder *folder : folders)
                folder->unlock();
        }
    } locks{order};
    for (Folder *folder : order) {
        folder->lock(true);
        if (std::string reason = settle_stale_runs(folder->path); !reason.empty())
            throw_problem(ProblemCode::OutputNotWritten, {folder->path.native(), reason});
        if (std::string reason = folder->make_run(); !reason.empty())
            throw_problem(ProblemCode::OutputNotWritten, {folder->path.native(), reason});
    }
    // Name and close every temporary and keep every earlier file first: a
    // failure here leaves every earlier output untouched.
    for (const auto &file : files_) {
        file->give_name();
        file->close_checked();
        file->back_up_earlier();
    }
    for (Folder *folder : order) {
        std::vector<JournalEntry> entries;
        for (const auto &file : files_)
            if (&file->folder_ == folder)
                entries.push_back({file->had_earlier_, file->new_inode_, file->name_});
        const fs::path journal = folder->run / "journal";
        const fs::path written = folder->run / "journal.part";
        int error = write_whole_file(written, journal_text(entries), 0600);
        if (error == 0 && ::rename(written.c_str(), journal.c_str()) != 0)
            error = errno;
        if (error != 0)
            throw_problem(ProblemCode::OutputNotWritten, {folder->path.native(), system_reason(error)});
    }
    move_all_into_place();
    for (Folder *folder : order) {
        ::unlink((folder->run / "journal").c_str()); // the commit is done
        folder->remove_run();
    }
    files_.clear();
}

void OutputSet::move_all_into_place()
{
    for (std::size_t moved = 0; moved < files_.size(); ++moved) {
        File &file = *files_[moved];
        const fs::path waiting = file.folder_.run / "new" / file.name_;
        int error = output_rename_fault();
        if (error == 0 && ::rename(waiting.c_str(), file.target_.c_str()) != 0)
            error = errno;
        if (error == 0) {
            file.named_ = false;
            continue;
        }
        // Put back what was moved. What cannot be put back stays with the
        // journal for the next run in that folder to finish.
        for (std::size_t back = 0; back < moved; ++back) {
            File &put = *files_[back];
            const int result = put.had_earlier_
                                   ? ::rename((put.folder_.run / "old" / put.name_).c_str(), put.target_.c_str())
                                   : ::unlink(put.target_.c_str());
            if (result != 0)
                put.folder_.keep_run = true;
        }
        for (const auto &folder : folders_)
            if (!folder->keep_run)
                ::unlink((folder->run / "journal").c_str());
        file.fail(system_reason(error));
    }
}

OutputSet::File::File(fs::path target, Folder &folder)
    : target_(std::move(target))
    , name_(target_.filename().native())
    , folder_(folder)
{
    // An unnamed file in the target's folder vanishes with the process if
    // it dies; file systems without them get a named temporary instead, in
    // a run folder made now.
    fd_ = ::open(folder_.path.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        folder_.lock(true);
        const std::string reason = folder_.make_run();
        folder_.unlock();
        if (!reason.empty())
            fail(reason);
        fd_ = ::open((folder_.run / "new" / name_).c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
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

std::int64_t OutputSet::File::seek(std::int64_t offset, int whence)
{
    const off_t position = ::lseek(fd_, static_cast<off_t>(offset), whence);
    if (position < 0)
        fail(system_reason(errno));
    return static_cast<std::int64_t>(position);
}

void OutputSet::File::give_name()
{
    if (named_)
        return;
    // linkat never replaces a file: a name taken fails rather than
    // clobbering what another set put there.
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    const fs::path temporary = folder_.run / "new" / name_;
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) != 0)
        fail(system_reason(errno));
    named_ = true;
}

void OutputSet::File::close_checked()
{
    const int fd = fd_;
    fd_ = -1;
    struct stat status;
    if (::fstat(fd, &status) == 0)
        new_inode_ = static_cast<unsigned long>(status.st_ino);
    if (::close(fd) != 0) // a full disk may first show here
        fail(system_reason(errno));
}

void OutputSet::File::back_up_earlier()
{
    struct stat status;
    if (::lstat(target_.c_str(), &status) != 0) {
        if (errno == ENOENT)
            return;
        fail(system_reason(errno));
    }
    const fs::path backup = folder_.run / "old" / name_;
    if (::link(target_.c_str(), backup.c_str()) != 0) {
        if (const int error = copy_file(target_, backup, status.st_mode & 07777); error != 0)
            fail(system_reason(error));
    }
    had_earlier_ = true;
}

void OutputSet::File::discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (named_) {
        ::unlink((folder_.run / "new" / name_).c_str());
        named_ = false;
    }
}

void OutputSet::File::fail(const std::string &reason) const
{
    throw_problem(ProblemCode::OutputNotWritten, {target_.native(), reason});
}

} // namespace vemora
