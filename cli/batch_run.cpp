// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch_run.h"

#include "cli/output_claims.h"
#include "picture_process.h"
#include "cli/terminal_progress.h"
#include "util/fan_out.h"
#include "video/video_conversion.h"

#include <malloc.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

namespace vemora {

namespace {

struct Running {
    std::size_t picture;
    std::unique_ptr<PictureProcess> process;
    HostWindow *host;
};

// A picture's process takes and gives back buffers of up to a few
// megabytes again and again; kept in the heap once freed, their pages are
// touched once instead of faulted in afresh each time (figures in
// docs/performance.md, "Freed memory kept in a picture's process"). A
// video's process keeps glibc's own rule: its peak has a bound of its own.
ConversionOutcome convert_picture_keeping_freed_memory(const ConversionRequest &request, HostWindow &host) noexcept
{
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 64 << 20);
    return convert_picture(request, host);
}

std::size_t jobs_for(int jobs)
{
    if (jobs > 0)
        return static_cast<std::size_t>(jobs);
    return every_core();
}

// The folder is made from the bytes given. Why a missing folder could not
// be made is every picture's failure: the conversions would only find it
// missing. Something else in its place is theirs to name.
std::optional<Problem> create_output_folder(const std::string &folder)
{
    if (folder.empty())
        return std::nullopt;
    // Found first, so that no folder on the way is made for nothing.
    if (std::optional<Problem> tooLong = output_folder_past_name_limits(folder))
        return tooLong;
    std::error_code error, ignored;
    std::filesystem::create_directories(std::filesystem::path(folder), error);
    if (error == std::errc::filename_too_long)
        return output_folder_name_too_long(folder);
    if (!error || std::filesystem::symlink_status(std::filesystem::path(folder), ignored).type()
                      != std::filesystem::file_type::not_found)
        return std::nullopt;
    return Problem{ProblemCode::FolderNotCreated, {folder, error.message()}};
}

std::string file_name(const std::string &path) { return std::filesystem::path(path).filename().native(); }

class Batch {
public:
    Batch(const BatchOptions &options, BatchReport &report, TerminalProgress *progress)
        : options_(options)
        , report_(report)
        , progress_(progress)
        , jobs_(jobs_for(options.jobs))
    {
    }

    void run()
    {
        const auto clashes = output_clashes(options_.request.output_dir, options_.images, options_.media);
        for (std::size_t i = 0; i < clashes.size(); ++i) {
            if (clashes[i])
                report_.record_clash(i, *clashes[i]);
            else if (!options_.request.video.center_track.empty() && media_of(i) == MediaKind::Picture)
                refuse(i, Problem{ProblemCode::TrackForPicture, {}});
            else
                waiting_.push_back(i);
        }
        if (const std::optional<Problem> problem = create_output_folder(options_.request.output_dir)) {
            for (std::size_t picture : waiting_)
                refuse(picture, *problem);
            waiting_.clear();
        }
        std::reverse(waiting_.begin(), waiting_.end());

        for (;;) {
            start_while_room();
            print_ready();
            if (running_.empty())
                break;
            wait_and_read();
            finish_ended();
        }
        print_ready();
    }

private:
    MediaKind media_of(std::size_t picture) const
    {
        return picture < options_.media.size() ? options_.media[picture] : MediaKind::Picture;
    }

    void refuse(std::size_t picture, Problem problem)
    {
        PictureReport report;
        report.outcome.problem = std::move(problem);
        report_.record(picture, std::move(report));
    }

    void start_while_room()
    {
        while (running_.size() < jobs_ && !waiting_.empty()) {
            const std::size_t picture = waiting_.back();
            ConversionRequest request = options_.request;
            request.image_path = options_.images[picture];
            try {
                const PictureProcess::Conversion convert
                    = media_of(picture) == MediaKind::Video ? &convert_video : &convert_picture_keeping_freed_memory;
                auto process = std::make_unique<PictureProcess>(request, progress_ != nullptr, convert);
                // The file name alone keeps the line short; the pictures
                // converting are told apart by it, as their stems differ.
                HostWindow *host = progress_ ? &progress_->start(picture, file_name(request.image_path)) : &silent_;
                running_.push_back({picture, std::move(process), host});
            } catch (const std::system_error &e) {
                // Out of processes or pipes: wait for a running picture to
                // end; with none running, this picture cannot be converted.
                if (!running_.empty())
                    return;
                refuse(picture, Problem{ProblemCode::ProcessNotStarted, {e.what()}});
            }
            waiting_.pop_back();
        }
    }

    void wait_and_read()
    {
        std::vector<pollfd> fds;
        std::vector<Running *> owners;
        for (Running &r : running_) {
            for (int fd : r.process->open_pipes()) {
                fds.push_back({fd, POLLIN, 0});
                owners.push_back(&r);
            }
        }
        if (::poll(fds.data(), fds.size(), -1) < 0)
            return; // interrupted by a signal: look again
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].revents != 0)
                owners[i]->process->read_from(fds[i].fd, *owners[i]->host);
        }
    }

    void finish_ended()
    {
        for (auto r = running_.begin(); r != running_.end();) {
            if (!r->process->done_reading()) {
                ++r;
                continue;
            }
            report_.record(r->picture, r->process->finish());
            if (progress_)
                progress_->stop(r->picture);
            r = running_.erase(r);
        }
    }

    void print_ready()
    {
        if (!report_.has_lines_ready())
            return;
        if (progress_)
            progress_->hide();
        report_.print_ready();
        if (progress_)
            progress_->show();
    }

    const BatchOptions &options_;
    BatchReport &report_;
    TerminalProgress *progress_;
    std::size_t jobs_;
    std::vector<std::size_t> waiting_; // pictures to start, the next one last
    std::vector<Running> running_;
    SilentHost silent_;
};

} // namespace

void run_batch(const BatchOptions &options, BatchReport &report, TerminalProgress *progress)
{
    Batch(options, report, progress).run();
}

} // namespace vemora
