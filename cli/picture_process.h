// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/batch_report.h"
#include "cli/report_channel.h"
#include "conversion/conversion.h"

#include <sys/types.h>

#include <vector>

namespace vemora {

class HostWindow;

// One picture converted in a process of its own, forked from the batch
// program. Whatever happens in it, a decoder that crashes or a library that
// ends the process, stays in it and becomes that picture's report; what
// its libraries write to standard output or error is captured and belongs
// to this picture alone; its memory is returned when it ends. The child
// sends progress and its outcome over one pipe and writes fds 1 and 2 into
// another; the parent reads both until they close.
class PictureProcess {
public:
    // Starts the conversion; throws std::system_error when no pipe or
    // process can be made. With reportProgress the child reports progress.
    // convert is what the child runs: convert_picture, or a video's conversion.
    using Conversion = ConversionOutcome (*)(const ConversionRequest &, HostWindow &) noexcept;
    PictureProcess(const ConversionRequest &request, bool reportProgress, Conversion convert = &convert_picture);
    // Ends and reaps a process that was not finished.
    ~PictureProcess();
    PictureProcess(const PictureProcess &) = delete;
    PictureProcess &operator=(const PictureProcess &) = delete;

    // The pipes still open, to wait on with poll.
    std::vector<int> open_pipes() const;
    // Reads what the pipe has, replaying progress onto host.
    void read_from(int fd, HostWindow &host);
    // Both pipes closed: the child has ended or is ending.
    bool done_reading() const { return reportFd_ < 0 && captureFd_ < 0; }
    // Waits for the child and says how its picture ended.
    PictureReport finish();

private:
    std::string imagePath_;
    pid_t pid_ = -1;
    int reportFd_ = -1;
    int captureFd_ = -1;
    ReportReader reader_;
    std::string chatter_;
};

} // namespace vemora
