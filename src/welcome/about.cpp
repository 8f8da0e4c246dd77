// SPDX-License-Identifier: GPL-3.0-or-later
#include "welcome/about.h"

#include "platform/screen_place.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QStringList>

namespace vantaloop::about {

// The lines are joined by single newlines, with no newline after the last; the third line is
// empty.
QString text(const QString &versionNumber)
{
    // The program's own text, "these files format" included.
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

bool linesUpInColumns(const QFont &font, const QString &text)
{
    const QFontMetricsF metrics(font);
    // A negative advance means none has been taken yet: the first character of the whole text sets
    // the advance that every other character, in any line, must match.
    qreal advance = -1;
    for (const QString &line : text.split(u'\n')) {
        for (const QChar c : line) {
            const qreal own = metrics.horizontalAdvance(c);
            if (advance < 0)
                advance = own;
            else if (!qFuzzyCompare(own, advance))
                return false;
        }
        // A line measured whole must equal its length times that one advance, which fails where
        // kerning changes pairs. Text with no characters comes out true.
        if (!line.isEmpty() &&
            !qFuzzyCompare(metrics.horizontalAdvance(line), line.size() * advance))
            return false;
    }
    return true;
}

QFont fixedPitchFont(QFont font, const QString &text)
{
    if (linesUpInColumns(font, text))
        return font;
    // Only the family changes; the size and style stay. When no fixed-pitch family fits, the font
    // comes back in the last one tried, or unchanged when there is none.
    for (const QString &family : QFontDatabase::families()) {
        if (!QFontDatabase::isFixedPitch(family))
            continue;
        font.setFamilies({family});
        if (linesUpInColumns(font, text))
            return font;
    }
    return font;
}

Layout layout(const platform::Twips &twips)
{
    return {twips.toPixels(QRectF(120, 120, 5532, 4092)),
            twips.toPixels(QRectF(120, 360, 5292, 3492)),
            twips.toPixels(QRectF(2160, 4440, 1452, 612)), twips.toPixels(QSizeF(5796, 5280))};
}

QPoint centredOn(QSize client, const QMargins &frame, const QRect &screen)
{
    // The frame margins are added before centring within the screen's size, and the screen's
    // top-left corner is added afterwards, for a screen that does not start at the origin.
    return screen.topLeft() + platform::placeOnScreen(platform::ScreenPlace::Center,
                                                      client.grownBy(frame), screen.size());
}

} // namespace vantaloop::about
