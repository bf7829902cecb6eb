// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "conversion/conversion.h"

#include <functional>
#include <string>
#include <vector>

namespace vemora {

// The batch program's command line, parsed.
struct BatchOptions {
    std::vector<std::string> images;     // the bytes given, used as they are
    std::vector<MediaKind> media;        // what each image is; empty: all pictures
    ConversionRequest request;           // shared by every picture
    int jobs = 1;                        // pictures converted at a time; 0 for one per core
    bool quiet = false;
    // Work each picture's process would repeat, done once in the batch's
    // own process before they start (they inherit what it made); may be empty.
    std::function<void()> shared_setup;
};

struct BatchParse {
    enum class Action { Convert, ShowHelp, ShowVersion, UsageError };
    Action action = Action::UsageError;
    BatchOptions options;
    std::string text; // help text or usage error
};

// Parses argv (the program name first) without exiting the process.
// Options are read as text in the locale; picture names and the output
// folder keep the bytes of argv.
BatchParse parse_batch_options(const std::vector<std::string> &argv);

} // namespace vemora
