// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/about.h"

#include "platform/screen_place.h"

#include <QStringList>

namespace vantaloop::about {

// The empty QString becomes a blank line between the version line and the format list, and join
// puts no newline after the last format line.
QString text(const QString &versionNumber)
{
    return QStringList{
        QStringLiteral("Play Image Files"),
        QStringLiteral("Version ") + versionNumber,
        QString(),
        QStringLiteral("This Program can view these files format"),
        QStringLiteral("BMP  -   Windows Bitmap"),
        QStringLiteral("GIF  -   CompuServe GIF"),
        QStringLiteral("JPG  -   JPEG"),
        QStringLiteral("PCX  -   Paintbrush"),
        QStringLiteral("XBM  -   X-Windows bitmap"),
    }
        .join(u'\n');
}

Layout layout(const platform::Twips &twips)
{
    // Each rectangle is x, y, width and height in twips. The label is 240 twips below the frame's
    // top and lies inside it: x 120 to 5412 within 120 to 5652, y 360 to 3852 within 120 to 4212.
    // The OK button starts at y 4440, below the frame's bottom at 4212.
    return {twips.toPixels(QRectF(120, 120, 5532, 4092)),
            twips.toPixels(QRectF(120, 360, 5292, 3492)),
            twips.toPixels(QRectF(2160, 4440, 1452, 612)), twips.toPixels(QSizeF(5796, 5280))};
}

QPoint centredOn(QSize box, const QRect &screen)
{
    // The placed offset is relative to a screen of screen.size(); adding screen.topLeft() turns it
    // into desktop coordinates, which matters for a screen that does not start at 0,0.
    return screen.topLeft() +
           platform::placeOnScreen(platform::ScreenPlace::Center, box, screen.size());
}

} // namespace vantaloop::about
