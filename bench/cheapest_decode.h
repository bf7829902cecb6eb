// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "input/picture_input.h"

#include <string>

// The input decoded as cheaply as the conversion decodes it, on one
// thread: row by row into a huge-page buffer where the row decoder takes
// the file, else whole.
vemora::DecodedPicture decode_as_the_conversion_can(const std::string &input);
