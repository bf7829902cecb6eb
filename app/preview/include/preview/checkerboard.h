// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

// The picture as it shows over the grey and white squares image editors
// put behind transparency; a picture without alpha comes back as it is,
// as 8-bit RGB. The squares are kCheckerSquare pixels of the picture a side.
QImage over_checkerboard(const QImage &picture);

constexpr int kCheckerSquare = 8;
