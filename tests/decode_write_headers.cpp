// SPDX-License-Identifier: GPL-3.0-or-later
// Writes one tiny file per picture format, each a header claiming WIDTH x
// HEIGHT pixels, into FOLDER and prints their names, one a line:
// decode_write_headers FOLDER WIDTH HEIGHT
#include "support/crafted_files.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: decode_write_headers FOLDER WIDTH HEIGHT\n");
        return 2;
    }
    const auto width = static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10));
    const auto height = static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10));
    for (const vemora::testing::CraftedFile &file : vemora::testing::headers_claiming(width, height)) {
        vemora::testing::write_bytes(std::string(argv[1]) + "/" + file.name, file.bytes);
        std::printf("%s\n", file.name.c_str());
    }
    return 0;
}
