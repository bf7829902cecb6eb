// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/batch_options.h"
#include "cli/batch_report.h"
#include "batch_run.h"
#include "cli/terminal_progress.h"
#include "cli/terminal_text.h"
#include "input/picture_input.h"
#include "cli/media_probe.h"
#include "util/opencv_setup.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace vemora;

namespace {

int terminal_columns(int fd)
{
    winsize size{};
    return ::ioctl(fd, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

// A standard output closed when the program started is taken by
// /dev/null, so that no file the program opens later gets its descriptor
// and our lines; the run still ends as one whose lines were lost.
bool claim_closed_standard_output()
{
    if (::fcntl(STDOUT_FILENO, F_GETFD) != -1 || errno != EBADF)
        return false;
    const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (fd >= 0 && fd != STDOUT_FILENO) {
        ::dup2(fd, STDOUT_FILENO);
        ::close(fd);
    }
    return true;
}

// The lines on standard output are the program's result: when they could
// not be written, say so where possible and end as a failure.
int checked_standard_output(int status, bool closedAtStart, int lineError)
{
    int error = closedAtStart ? EBADF : lineError;
    if (std::fflush(stdout) != 0 && error == 0)
        error = errno != 0 ? errno : EIO;
    if (error == 0 && std::ferror(stdout))
        error = EIO;
    if (error == 0)
        return status;
    std::fprintf(stderr, "vemora-convert: could not write to standard output: %s\n", std::strerror(error));
    return 1;
}

int convert_all(BatchOptions options, int &lineError)
{
    options.media = media_kinds_of(options.images, options.shared_setup);
    BatchReport report(options.images, options.quiet, stdout, stderr, options.media);
    std::unique_ptr<TerminalProgress> progress;
    if (!options.quiet && ::isatty(STDERR_FILENO))
        progress = std::make_unique<TerminalProgress>(stderr, terminal_columns(STDERR_FILENO));
    run_batch(options, report, progress.get());
    progress.reset();
    report.print_summary();
    lineError = report.output_error();
    return report.exit_status();
}

// The exit handlers of the libraries hold nothing of ours and cost a
// noticeable share of a short run (docs/performance.md, "Start and end").
// What we printed is flushed first; sanitizer builds end normally, so
// that the leak check still runs.
int end_without_exit_handlers(int status)
{
#if defined(__SANITIZE_ADDRESS__)
    return status;
#else
    std::fflush(nullptr);
    ::_exit(status);
#endif
}

} // namespace

int main(int argc, char *argv[])
{
    reexec_with_pixel_ceiling(argv); // installs the ceiling too
    set_up_opencv();
    const bool outputClosed = claim_closed_standard_output();
    // The bytes of the arguments, before anything reads them as text.
    const std::vector<std::string> arguments(argv, argv + argc);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("vemora-convert");
    QCoreApplication::setApplicationVersion(VEMORA_VERSION);

    const BatchParse parsed = parse_batch_options(arguments);
    switch (parsed.action) {
    case BatchParse::Action::ShowHelp:
        std::printf("%s", parsed.text.c_str());
        return checked_standard_output(0, outputClosed, 0);
    case BatchParse::Action::ShowVersion:
        std::printf("vemora-convert %s\n", VEMORA_VERSION);
        return checked_standard_output(0, outputClosed, 0);
    case BatchParse::Action::UsageError: {
        // Shown as the pictures' lines are: a value or a track's line may
        // hold a NUL byte or control characters.
        const std::string line = "vemora-convert: " + printable(parsed.text) + "\nTry 'vemora-convert --help'.\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        return 2;
    }
    case BatchParse::Action::Convert:
        break;
    }
    int lineError = 0;
    const int status = convert_all(parsed.options, lineError);
    return end_without_exit_handlers(checked_standard_output(status, outputClosed, lineError));
}
