// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/terminal_progress.h"

#include "cli/terminal_text.h"

#include <chrono>

namespace vemora {

namespace {

// Keeps one terminal line up to date for all pictures being converted. start hands out a
// HostWindow for each; its progress calls change that picture's status and ask the owner to
// redraw, which joins the texts of running_ and writes them if they differ from shown_. The
// pictures share running_, shown_ and the output without a lock, so calls must come one at a time.
const char *kEraseLine = "\r\033[K";
const char *kSeparator = "  |  ";

} // namespace

// One running picture: the host its conversion reports to.
class TerminalProgress::Picture : public HostWindow {
public:
    Picture(TerminalProgress &owner, std::string name)
        : owner_(owner)
        , name_(std::move(name))
    {
    }

    void step_started(ConversionStep step) override
    {
        switch (step) {
        case ConversionStep::Decoding: status_ = "decoding"; break;
        case ConversionStep::BuildingNet: status_ = "building the net"; break;
        case ConversionStep::Colouring: status_ = "colouring"; break;
        case ConversionStep::Writing: status_ = "writing"; break;
        }
        owner_.redraw();
    }
    void set_net_progress(int rings_done, int rings_total) override
    {
        status_ = "ring " + std::to_string(rings_done) + " of " + std::to_string(rings_total);
        owner_.redraw();
    }
    void set_color_progress(int percent) override
    {
        // A video's line counts frames; each frame's colouring is too quick to read.
        if (framesShown_)
            return;
        status_ = "colouring " + std::to_string(percent) + "%";
        owner_.redraw();
    }
    void set_frame_progress(long long frames_done, long long frames_total) override
    {
        framesShown_ = true;
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - started_;
        status_ = frame_progress_text(frames_done, frames_total, spent.count());
        owner_.redraw();
    }

    std::string text() const { return name_ + ": " + status_; }

private:
    // Pictures are owned by the owner's running_, so this reference holds as long as they do.
    TerminalProgress &owner_;
    std::string name_;
    std::string status_ = "starting";
    bool framesShown_ = false;
    // The clock starts with the picture, not with its first frame, so the time spent includes
    // whatever came before the frames.
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

TerminalProgress::TerminalProgress(std::FILE *out, int columns)
    : out_(out)
    , columns_(columns)
{
}

TerminalProgress::~TerminalProgress() { hide(); }

// The window returned lives in running_ until stop is called for the same number, or start
// replaces it. The name goes through printable so that control characters in it cannot move the
// cursor or break the line.
HostWindow &TerminalProgress::start(std::size_t picture, const std::string &name)
{
    auto &entry = running_[picture];
    entry = std::make_unique<Picture>(*this, printable(name));
    redraw();
    return *entry;
}

void TerminalProgress::stop(std::size_t picture)
{
    running_.erase(picture);
    if (running_.empty())
        hide();
    else
        redraw();
}

void TerminalProgress::hide()
{
    if (shown_.empty())
        return;
    // This returns to the first column and clears to the end of the line without a newline, so the
    // next output takes the same row.
    std::fputs(kEraseLine, out_);
    std::fflush(out_);
    // An empty shown_ means that nothing is on the line. Without this, redraw would find its text
    // unchanged and write nothing after a hide.
    shown_.clear();
}

void TerminalProgress::show() { redraw(); }

void TerminalProgress::redraw()
{
    std::string line;
    for (const auto &[index, picture] : running_)
        line += (line.empty() ? "" : kSeparator) + picture->text();
    // The last column stays free: writing into it wraps some terminals.
    line = fit_to_columns(line, columns_ - 1);
    // Compared after the cut, so a change beyond the right edge causes no output or flicker.
    if (line == shown_)
        return;
    std::fputs(kEraseLine, out_);
    std::fputs(line.c_str(), out_);
    std::fflush(out_);
    shown_ = line;
}

} // namespace vemora
