// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview/checkerboard.h"

#include <QPainter>

// Flattens a picture to opaque 8-bit RGB: the squares are painted first and the picture blended
// over them, so what is drawn on top later has no alpha to deal with.
QImage over_checkerboard(const QImage &picture)
{
    if (!picture.hasAlphaChannel())
        return picture.convertToFormat(QImage::Format_RGB888);
    QImage shown(picture.size(), QImage::Format_RGB888);
    QPainter painter(&shown);
    const QColor light(255, 255, 255), dark(204, 204, 204);
    // The square at (8, 0) sums to 1 and is dark; (8, 8) sums to 2 and is light.
    for (int y = 0; y < shown.height(); y += kCheckerSquare)
        for (int x = 0; x < shown.width(); x += kCheckerSquare)
            painter.fillRect(x, y, kCheckerSquare, kCheckerSquare,
                             ((x / kCheckerSquare + y / kCheckerSquare) % 2) ? dark : light);
    painter.drawImage(0, 0, picture);
    painter.end();
    return shown;
}
