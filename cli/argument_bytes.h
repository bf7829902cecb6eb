// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace vemora {

// The bytes of a command line's arguments, as they came in argv. The Qt
// parser reads arguments as text decoded in the locale, which loses bytes
// that form no character (a Latin-1 file name in a UTF-8 locale); a file
// name must be used as given, so the parser's reading is mapped back to
// argv by position, walking the arguments by the parser's rules: "--" ends
// the options, "--name=value" or "--name value" gives an option's value,
// other arguments that start with a dash are options, and "-" and all
// others are positional.
struct ArgumentBytes {
    std::vector<std::string> positionals;
    std::map<std::string, std::string> values; // each long option's last value
};

// argv with the program name first; optionsWithValues names the long
// options that take a value.
ArgumentBytes argument_bytes(const std::vector<std::string> &argv, const std::set<std::string> &optionsWithValues);

} // namespace vemora
