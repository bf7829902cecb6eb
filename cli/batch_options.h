#pragma once

#include "conversion/conversion.h"

#include <QStringList>

#include <string>
#include <vector>

namespace vemora {

// The batch program's command line, parsed.
struct BatchOptions {
    std::vector<std::string> images;
    ConversionRequest request;           // shared by every picture
    bool quiet = false;
};

struct BatchParse {
    enum class Action { Convert, ShowHelp, ShowVersion, UsageError };
    Action action = Action::UsageError;
    BatchOptions options;
    std::string text; // help text, version line or usage error
};

// Parses the arguments (the program name first) without exiting the process.
BatchParse parse_batch_options(const QStringList &arguments);

} // namespace vemora
