// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio> // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>

#include <csetjmp>
#include <string>

namespace vemora {

// What the callers of libjpeg share: errors as a long jump, warnings kept.
struct ErrorManager {
    jpeg_error_mgr library; // first, so the library's pointer is ours
    std::jmp_buf jump;
    std::string *warnings = nullptr; // null: warnings are dropped
    // The file ended before the pixels did: the library fills the rest grey
    // and only warns, where the whole-picture path refuses the file.
    bool cutOff = false;
};

// Points info at errors: an error jumps to errors.jump (nothing between the
// jump and its target may own anything that needs destroying), a warning
// is kept in *errors.warnings.
void use_error_manager(jpeg_decompress_struct &info, ErrorManager &errors);

// Grey or YCbCr, stored the way up it is shown: no APP1 block (saved with
// jpeg_save_markers) could be read as an orientation tag that turns it.
bool plain_upright_picture(const jpeg_decompress_struct &info);

} // namespace vemora
