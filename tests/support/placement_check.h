// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace vantaloop::testing {

// A control and where a layout puts it, in its container's coordinates.
struct Placed {
    QString name;
    QRectF rect;
};

// What is wrong with the controls of one container as a layout places them: a size
// below nothing, a control that sticks out of the container, two controls that overlap
// (touching edges do not).
inline QStringList placementFaults(const QString &container, QSizeF size,
                                   const QList<Placed> &controls)
{
    QStringList faults;
    const QRectF area(QPointF(0, 0), size);
    for (qsizetype i = 0; i < controls.size(); ++i) {
        const Placed &control = controls.at(i);
        if (control.rect.width() < 0 || control.rect.height() < 0) {
            faults.append(QStringLiteral("%1 has a negative size").arg(control.name));
            continue;
        }
        if (!area.contains(control.rect))
            faults.append(QStringLiteral("%1 sticks out of %2").arg(control.name, container));
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            if (control.rect.intersects(controls.at(j).rect))
                faults.append(
                    QStringLiteral("%1 overlaps %2").arg(control.name, controls.at(j).name));
        }
    }
    return faults;
}

} // namespace vantaloop::testing
