// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "conversion/output_kinds.h"

#include <functional>
#include <string>
#include <vector>

namespace vemora {

// What each input is (media_kind_of), each looked at in a process of its
// own: the look runs every container's recogniser over the file's first
// bytes, and whatever a hostile file does to one stays in that process.
// An input whose look does not end well is taken for a picture, whose
// conversion then says what is wrong with it.
//
// meanwhile, if given, runs once, beside the first look (on a thread
// started after that look's process is, so that no process is forked while
// it runs), or here when there is no such look; it has ended when this
// returns.
std::vector<MediaKind> media_kinds_of(const std::vector<std::string> &inputs,
                                      const std::function<void()> &meanwhile = {});

} // namespace vemora
