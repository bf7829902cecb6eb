// SPDX-License-Identifier: GPL-3.0-or-later
// A program of the core alone, linked with every library the core names
// kept (no --as-needed): the test beside it reads which shared libraries it
// needs, and Qt must not be one of them.
#include "util/problem.h"

#include <cstdio>

int main()
{
    const vemora::Problem problem{vemora::ProblemCode::PictureMissing, {"none.png"}};
    std::puts(problem.text().c_str());
    return 0;
}
