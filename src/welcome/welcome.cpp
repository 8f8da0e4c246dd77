// SPDX-License-Identifier: GPL-3.0-or-later
#include "welcome/welcome.h"

#include "platform/screen_place.h"

#include <QDir>

namespace vantaloop::welcome {

namespace {

// Rounded towards minus infinity, so a screen too small for the lines still gives
// evenly shrinking gaps.
int floorDiv(int value, int by)
{
    // Negative values round down, not towards zero: floorDiv(-7, 10) gives -((9 + 7) / 10) = -1,
    // where plain division would give 0.
    return value >= 0 ? value / by : -((by - 1 - value) / by);
}

} // namespace

QList<QPoint> labelPlaces(const QList<QSize> &labels, QSize screen)
{
    int free = screen.height();
    for (const QSize &label : labels)
        free -= label.height();
    const int u = floorDiv(free, 10);
    QList<QPoint> places;
    int top = 3 * u;
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const QSize label = labels.at(i);
        const int left = platform::placeOnScreen(platform::ScreenPlace::Center, label, screen).x();
        places.append(QPoint(left, top));
        top += label.height() + (i == 0 ? 2 * u : u);
    }
    return places;
}

QString picturePath(const QString &folder, int k)
{
    return QDir(folder).filePath(QStringLiteral("pic%1.jpg").arg(k));
}

QPoint picturePlace(int k, QSize picture, QSize screen)
{
    using platform::ScreenPlace;
    static constexpr ScreenPlace places[] = {ScreenPlace::Center, ScreenPlace::TopLeft,
                                             ScreenPlace::TopRight, ScreenPlace::BottomRight,
                                             ScreenPlace::BottomLeft};
    // k is taken modulo 5, so picture 7 goes where picture 2 does, in the top-right.
    return platform::placeOnScreen(places[k % 5], picture, screen);
}

Tick DemoShow::tick()
{
    if (!m_demoMode)
        return {true, -1};
    // Ticks count from 1, so the pictures run 1, 2, 3, 4, 0 twice, and the tenth tick also ends
    // demo mode.
    ++m_demoTick;
    if (m_demoTick == Pictures)
        m_demoMode = false;
    return {false, m_demoTick % 5};
}

} // namespace vantaloop::welcome
