// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a photo-like test picture: make_test_picture PATH WIDTH HEIGHT
#include "support/picture_factory.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_test_picture PATH WIDTH HEIGHT\n");
        return 2;
    }
    vemora::testing::save_picture(argv[1], vemora::testing::make_photo_like(std::atoi(argv[2]), std::atoi(argv[3])));
    return 0;
}
