// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_process.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace vemora {

namespace {

// Enough of what libraries write to say what went wrong; the rest is read and dropped.
constexpr std::size_t kChatterKept = 64 * 1024;

[[noreturn]] void fail_to_start(const char *what)
{
    // Reads errno, so nothing that may change it can come between the failed call and this one.
    throw std::system_error(errno, std::generic_category(), what);
}

struct Pipe {
    int read = -1;
    int write = -1;
};

Pipe make_pipe()
{
    int fds[2];
    // A forked child still inherits both ends; close-on-exec keeps them out of a program started
    // by exec.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        fail_to_start("no pipe");
    return {fds[0], fds[1]};
}

// The child's whole life: convert, report, end without running the
// parent's exit handlers or flushing its stdio buffers a second time.
[[noreturn]] void convert_in_child(const ConversionRequest &request, PictureProcess::Conversion convert,
                                   bool reportProgress, pid_t parent, Pipe report, Pipe capture)
{
    // A child whose batch program has gone has nobody to report to.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The parent may have ended before prctl took effect, and then no signal would come; a changed
    // parent id reveals that.
    if (::getppid() != parent)
        ::_exit(1);
    ::close(report.read);
    ::close(capture.read);
    ::dup2(capture.write, STDOUT_FILENO);
    ::dup2(capture.write, STDERR_FILENO);
    ::close(capture.write);

    ReportingHost host(report.write, reportProgress);
    const ConversionOutcome outcome = convert(request, host);
    // Standard output is a pipe here, so stdio holds text back, and _exit would drop it.
    std::fflush(stdout);
    send_outcome(report.write, outcome);
    ::_exit(0);
}

std::string how_it_ended(int status)
{
    if (WIFSIGNALED(status))
        return ::strsignal(WTERMSIG(status));
    return "exit status " + std::to_string(WEXITSTATUS(status));
}

// Resets the caller's descriptor to -1, which makes a second call harmless and is what
// done_reading looks for.
void close_fd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

PictureProcess::PictureProcess(const ConversionRequest &request, bool reportProgress, Conversion convert)
    : imagePath_(request.image_path)
{
    Pipe report = make_pipe();
    Pipe capture;
    // A constructor that throws gets no destructor call, so the first pipe is closed by hand.
    try {
        capture = make_pipe();
    } catch (...) {
        ::close(report.read);
        ::close(report.write);
        throw;
    }
    // What is still buffered belongs to the parent, not to the child's capture.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0)
        convert_in_child(request, convert, reportProgress, parent, report, capture);
    // Saved before the closes, which may change it. The parent's write ends must go: a pipe gives
    // end of file only once nobody holds one, and children forked later would inherit them.
    const int forkError = errno;
    ::close(report.write);
    ::close(capture.write);
    reportFd_ = report.read;
    captureFd_ = capture.read;
    if (pid_ < 0) {
        close_fd(reportFd_);
        close_fd(captureFd_);
        errno = forkError;
        fail_to_start("no process");
    }
}

PictureProcess::~PictureProcess()
{
    close_fd(reportFd_);
    close_fd(captureFd_);
    // After finish the id is -1, and kill with -1 would signal every process it may.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
}

std::vector<int> PictureProcess::open_pipes() const
{
    std::vector<int> fds;
    for (int fd : {reportFd_, captureFd_}) {
        if (fd >= 0)
            fds.push_back(fd);
    }
    return fds;
}

void PictureProcess::read_from(int fd, HostWindow &host)
{
    char buffer[16 * 1024];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    // End of file and lasting errors both retire the pipe, so the batch's loop cannot wait on it
    // forever.
    if (got <= 0) {
        close_fd(fd == reportFd_ ? reportFd_ : captureFd_);
        return;
    }
    const std::size_t size = static_cast<std::size_t>(got);
    // Past the limit the pipe is still drained, or the child would block writing to it. With 60000
    // bytes kept, a read of 16384 adds 5536.
    if (fd == reportFd_)
        reader_.take(buffer, size, host);
    else if (chatter_.size() < kChatterKept)
        chatter_.append(buffer, std::min(size, kChatterKept - chatter_.size()));
}

PictureReport PictureProcess::finish()
{
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // Reaped: the destructor must not signal an id the system may reuse.
    pid_ = -1;

    PictureReport report;
    // An outcome that arrived whole counts, however the process ended afterwards.
    if (reader_.outcome()) {
        report.outcome = *reader_.outcome();
        report.chatter = std::move(chatter_);
        return report;
    }
    // Without an outcome, the libraries' first line becomes part of the problem and the chatter
    // stays out of the report.
    const std::string said = library_message(chatter_);
    report.outcome.problem = said.empty() ? Problem{ProblemCode::ProcessStopped, {imagePath_, how_it_ended(status)}}
                                          : Problem{ProblemCode::ProcessStoppedSaying,
                                                    {imagePath_, how_it_ended(status), said}};
    return report;
}

} // namespace vemora
