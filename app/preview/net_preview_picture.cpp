// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview/net_preview.h"

#include "preview/picture_store.h"

namespace {

// Enough for a sharp preview on a large screen, small enough to colour quickly.
constexpr int kPreviewLongSide = 1600;

} // namespace

PreviewPicture load_preview_picture(const QString &path)
{
    // A square box of the long side: the copy's longer side fits it either way round.
    const ScreenPicture picture = load_screen_picture(path, QSize(kPreviewLongSide, kPreviewLongSide), 0);
    return {picture.copy, picture.full, picture.error};
}
