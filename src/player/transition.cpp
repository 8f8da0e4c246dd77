// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/transition.h"

#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>

namespace vantaloop {

QString transitionName(TransitionStyle style)
{
    switch (style) {
    case TransitionStyle::Crossfade:
        return QStringLiteral("crossfade");
    case TransitionStyle::ThroughBlack:
        return QStringLiteral("black");
    case TransitionStyle::None:
        break;
    }
    return QStringLiteral("none");
}

std::optional<TransitionStyle> transitionFromName(const QString &name)
{
    // The name of each style is compared with transitionName, so the names are written only once.
    // The match is exact and case-sensitive: "Crossfade" is not found.
    for (const TransitionStyle style :
         {TransitionStyle::None, TransitionStyle::Crossfade, TransitionStyle::ThroughBlack}) {
        if (name == transitionName(style))
            return style;
    }
    return std::nullopt;
}

std::optional<int> transitionTimeFromText(const QString &seconds)
{
    bool ok = false;
    const double value = seconds.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    // The value is rounded before the range check, so "0.1004" gives 100 and is accepted. Rounding
    // to long long lets a value such as "1e12" be rejected by the range check instead of wrapping
    // in an int.
    const long long ms = std::llround(value * 1000);
    if (ms < MinTransitionMs || ms > MaxTransitionMs)
        return std::nullopt;
    return int(ms);
}

void paintTransitionFrame(QPainter &painter, TransitionStyle style, qreal progress,
                          const TransitionScene &scene)
{
    const qreal t = std::clamp(progress, 0.0, 1.0);
    const QPoint origin = scene.area().topLeft();
    // Both rectangles move into the coordinates of the area. For example, with a new picture at
    // (0,0) 1000×700, an old picture at (100,50) keeps its place within the area.
    const QRect from = scene.fromRect.translated(-origin);
    const QRect to = scene.toRect.translated(-origin);
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The whole area starts black; every picture is then drawn over it.
    painter.fillRect(QRect(QPoint(0, 0), scene.area().size()), Qt::black);
    const auto draw = [&](const QImage &image, const QRect &place, qreal opacity,
                          const QRegion &clip) {
        if (opacity <= 0 || clip.isEmpty())
            return;
        painter.setClipRegion(clip);
        painter.setOpacity(opacity);
        painter.drawImage(place.topLeft(), image);
    };
    // For example, at t = 0.25 the old picture is at half opacity. At t = 0.5 neither picture is
    // drawn, because draw() skips zero opacity. At t = 0.75 the new picture is at half opacity.
    if (style == TransitionStyle::ThroughBlack) {
        if (t < 0.5)
            draw(scene.from, from, 1 - 2 * t, QRegion(from));
        else
            draw(scene.to, to, 2 * t - 1, QRegion(to));
    } else {
        // Under the new picture the old one stays whole, so the two mix in proportion;
        // beside it the old one fades to black.
        draw(scene.from, from, 1, QRegion(from).intersected(to));
        // Drawn with source-over, the new picture at opacity t over the whole old one gives
        // (1−t)·old + t·new inside the overlap. Every style other than ThroughBlack takes this
        // branch.
        draw(scene.from, from, 1 - t, QRegion(from).subtracted(to));
        draw(scene.to, to, t, QRegion(to));
    }
    // Restoring the painter drops the clip, the opacity and the composition mode set here.
    painter.restore();
}

} // namespace vantaloop
