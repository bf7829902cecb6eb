// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/media_probe.h"

#include "util/side_thread.h"
#include "video/media_kind.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <future>
#include <optional>

namespace vemora {

namespace {

// Tells videos from pictures by forking a child for each input, which looks at the file and
// answers through its exit status alone. The inputs are taken in order, and each child is reaped
// before the next is forked. The extra work handed in runs beside the first child, and its result
// is collected before the next fork.
constexpr int kVideo = 10;
constexpr int kPicture = 11;

MediaKind looked_at(const std::string &input, const std::function<void()> &meanwhile)
{
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have ended before prctl took effect, and then no signal would come; a
        // changed parent pid shows it.
        if (::getppid() != parent)
            ::_exit(kPicture);
        // What the libraries (or a crash report) would print is no line of
        // the batch's: the picture's own process says what is wrong.
        const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (quiet >= 0) {
            ::dup2(quiet, STDOUT_FILENO);
            ::dup2(quiet, STDERR_FILENO);
        }
        ::_exit(media_kind_of(input) == MediaKind::Video ? kVideo : kPicture);
    }
    if (child < 0) {
        if (meanwhile)
            meanwhile();
        return media_kind_of(input); // no process to spare: look here
    }
    std::optional<std::future<void>> beside;
    // Started after the fork, as a child gets only the forking thread and could wait forever on a
    // lock another thread held.
    if (meanwhile)
        beside = start_side_thread(meanwhile);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (meanwhile)
        result_of(beside, meanwhile);
    // A crash, a signal or another exit status counts as a picture.
    return WIFEXITED(status) && WEXITSTATUS(status) == kVideo ? MediaKind::Video : MediaKind::Picture;
}

} // namespace

std::vector<MediaKind> media_kinds_of(const std::vector<std::string> &inputs, const std::function<void()> &meanwhile)
{
    std::vector<MediaKind> kinds;
    kinds.reserve(inputs.size());
    // Each pass adds one kind, so the list is empty for the first input only.
    for (const std::string &input : inputs)
        kinds.push_back(looked_at(input, kinds.empty() ? meanwhile : std::function<void()>{}));
    if (inputs.empty() && meanwhile)
        meanwhile();
    return kinds;
}

} // namespace vemora
