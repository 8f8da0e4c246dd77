// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/fit.h"

#include "picture/decoded_picture.h"

#include <QPainter>

namespace vantaloop {

QSize fittedSize(QSize picture, QSize area)
{
    if (picture.width() > area.width() || picture.height() > area.height())
        picture.scale(area, Qt::KeepAspectRatio);
    return picture;
}

QRect fittedRect(QSize picture, QSize area)
{
    const QSize shown = fittedSize(picture, area);
    return {QPoint((area.width() - shown.width()) / 2, (area.height() - shown.height()) / 2),
            shown};
}

QImage scaledDown(const QImage &image, QSize shown)
{
    // A JPEG comes from its decoder at most twice the size it is shown at; over so
    // short a way bilinear filtering still weighs every source pixel, and takes a
    // quarter of the time of Qt's area averaging, which a greater reduction needs.
    const bool shortWay = image.width() < 2 * shown.width() && image.height() < 2 * shown.height();
    if (!shortWay || image.format() != QImage::Format_RGB32)
        return image.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage result = newPicture(shown, QImage::Format_RGB32);
    if (result.isNull())
        return image.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(result.rect(), image);
    return result;
}

QImage fitPicture(QImage image, QSize fitInto)
{
    if (!fitInto.isValid())
        return image;
    const QSize shown = fittedSize(image.size(), fitInto);
    if (shown == image.size())
        return image;
    return scaledDown(image, shown);
}

} // namespace vantaloop
