// SPDX-License-Identifier: GPL-3.0-or-later
#include "argument_bytes.h"

namespace vemora {

// Walks argv once, past the program name, sorting each argument into the positionals or into the
// value of a long option. Flags and short clusters leave nothing in the result, and neither does a
// value-taking option at the very end.
ArgumentBytes argument_bytes(const std::vector<std::string> &argv, const std::set<std::string> &optionsWithValues)
{
    ArgumentBytes result;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < argv.size(); ++i) {
        const std::string &argument = argv[i];
        if (optionsEnded || argument == "-" || argument.empty() || argument[0] != '-') {
            result.positionals.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument.compare(0, 2, "--") == 0) {
            // For "--crf=20" equals is 5, so the name is the 3 characters from index 2.
            const std::size_t equals = argument.find('=');
            const std::string name = argument.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
            if (equals != std::string::npos)
                result.values[name] = argument.substr(equals + 1);
            else if (optionsWithValues.count(name) && i + 1 < argv.size())
                result.values[name] = argv[++i];
        }
        // Anything else is a cluster of short options, none of which takes a value.
    }
    return result;
}

} // namespace vemora
