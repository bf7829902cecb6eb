// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/batch_options.h"
#include "cli/batch_report.h"
#include "batch_run.h"
#include "cli/terminal_progress.h"
#include "input/picture_input.h"

#include <QCoreApplication>

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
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

int convert_all(const BatchOptions &options)
{
    BatchReport report(options.images, options.quiet, stdout, stderr);
    std::unique_ptr<TerminalProgress> progress;
    if (!options.quiet && ::isatty(STDERR_FILENO))
        progress = std::make_unique<TerminalProgress>(stderr, terminal_columns(STDERR_FILENO));
    run_batch(options, report, progress.get());
    progress.reset();
    report.print_summary();
    return report.exit_status();
}

// The exit handlers of the libraries (Qt, OpenCV's codecs and the hundred
// libraries those load) hold nothing of ours, and after the pictures'
// processes have ended they took 40 ms here, a tenth of a one-picture run.
// What we printed is flushed first. Sanitizer builds end normally, so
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
    // The bytes of the arguments, before anything reads them as text.
    const std::vector<std::string> arguments(argv, argv + argc);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("vemora-convert");
    QCoreApplication::setApplicationVersion(VEMORA_VERSION);

    const BatchParse parsed = parse_batch_options(arguments);
    switch (parsed.action) {
    case BatchParse::Action::ShowHelp:
        std::printf("%s", parsed.text.c_str());
        return 0;
    case BatchParse::Action::ShowVersion:
        std::printf("vemora-convert %s\n", VEMORA_VERSION);
        return 0;
    case BatchParse::Action::UsageError:
        std::fprintf(stderr, "vemora-convert: %s\nTry 'vemora-convert --help'.\n", parsed.text.c_str());
        return 2;
    case BatchParse::Action::Convert:
        break;
    }
    const int status = convert_all(parsed.options);
    return end_without_exit_handlers(status);
}
