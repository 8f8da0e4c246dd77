// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/twips.h"

#include <QFont>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace vantaloop::about {

// The About box's text: the title, "Version " and the number, an empty line and the
// picture formats, one per line, lined up for a fixed-pitch font.
QString text(const QString &versionNumber);

// True when every character of text takes the same advance in font, also within each
// line (no kerning), so that the columns of the format lines line up.
bool linesUpInColumns(const QFont &font, const QString &text);

// font when text lines up in it, otherwise the same font in the first fixed-pitch family
// in which it does. A family that the font configuration calls monospaced may not be
// (or the other way round): what counts is the advances.
QFont fixedPitchFont(QFont font, const QString &text);

// Where the About box's controls lie, in pixels. The label lies within the frame.
struct Layout {
    QRect frame;
    QRect label;
    QRect ok;
    QSize client;
};

// The box laid out in twips, converted at the window's resolution.
Layout layout(const platform::Twips &twips);

// The top-left corner of the box's whole window, frame included, centred on the screen
// (not on the window that asked). client: the box's inner size; frame: what a window
// manager adds around it (none without one).
QPoint centredOn(QSize client, const QMargins &frame, const QRect &screen);

} // namespace vantaloop::about
