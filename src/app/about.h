// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/twips.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace vantaloop::about {

// The About box's text: the title, "Version " and the number, an empty line and the
// picture formats, one per line, lined up for a fixed-pitch font.
QString text(const QString &versionNumber);

// Where the About box's controls lie, in pixels. The label lies within the frame.
struct Layout {
    QRect frame;
    QRect label;
    QRect ok;
    QSize client;
};

// The box laid out in twips, converted at the window's resolution.
Layout layout(const platform::Twips &twips);

// The box's top-left corner, centred on the screen (not on the window that asked).
QPoint centredOn(QSize box, const QRect &screen);

} // namespace vantaloop::about
