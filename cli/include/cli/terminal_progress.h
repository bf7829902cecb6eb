// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "util/host_window.h"

#include <cstddef>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace vemora {

// Live progress of the pictures being converted, as one terminal line
// rewritten in place: each running picture's name and what it is doing
// (decoding, the ring of the net being built out of all it will have, the
// per cent coloured, writing), in input order, cut to the terminal's width.
class TerminalProgress {
public:
    // columns: the terminal's width; 0 or less does not cut the line.
    TerminalProgress(std::FILE *out, int columns);
    ~TerminalProgress();
    TerminalProgress(const TerminalProgress &) = delete;
    TerminalProgress &operator=(const TerminalProgress &) = delete;

    // Shows a picture from the moment its conversion starts; what the
    // conversion reports to the host returned goes onto the line.
    HostWindow &start(std::size_t picture, const std::string &name);
    void stop(std::size_t picture);

    // Erases the line so that other lines can be written; show draws it again.
    void hide();
    void show();

private:
    class Picture;
    void redraw();

    std::FILE *out_;
    int columns_;
    std::map<std::size_t, std::unique_ptr<Picture>> running_;
    std::string shown_; // the text on the terminal line now; empty when erased
};

} // namespace vemora
