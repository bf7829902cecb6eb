#include "cli/terminal_progress.h"

namespace vemora {

TerminalProgress::TerminalProgress(std::FILE *out, std::string name)
    : out_(out)
    , name_(std::move(name))
{
}

void TerminalProgress::set_net_progress(int rings_done, int rings_total)
{
    show("ring " + std::to_string(rings_done) + " of " + std::to_string(rings_total));
}

void TerminalProgress::set_color_progress(int value)
{
    show("net done, colour " + std::to_string(value) + "%");
}

void TerminalProgress::show(const std::string &text)
{
    if (text == lastShown_)
        return;
    lastShown_ = text;
    std::fprintf(out_, "\r\033[K%s: %s", name_.c_str(), text.c_str());
    std::fflush(out_);
}

void TerminalProgress::finish()
{
    if (!lastShown_.empty())
        std::fprintf(out_, "\r\033[K");
    std::fflush(out_);
}

} // namespace vemora
