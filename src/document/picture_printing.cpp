// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/picture_printing.h"

#include "picture/fit.h"

#include <QPagedPaintDevice>
#include <QPainter>

namespace vantaloop {

// Fits the picture to the painter's viewport once; that rectangle is then reused for every copy's
// page.
bool printPicture(QPagedPaintDevice &device, const QImage &picture, int copies)
{
    if (picture.isNull() || copies < 1)
        return false;
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const QRect target = fittedRect(picture.size(), painter.viewport().size());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int copy = 0; copy < copies; ++copy) {
        // Copy 0 goes on the page that begin() opened, and each later copy starts a new page:
        // three copies make two newPage calls.
        if (copy > 0 && !device.newPage())
            return false;
        painter.drawImage(target, picture);
    }
    return painter.end();
}

} // namespace vantaloop
