// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

// The fit rule: how a picture is fitted into an area, for the decoders, the windows
// and printing alike.
namespace vantaloop {

// A larger picture is scaled down keeping its proportions, a smaller one keeps its own
// size; either way centred.
QSize fittedSize(QSize picture, QSize area);
QRect fittedRect(QSize picture, QSize area);

// A new picture: image scaled down to exactly shown, smoothly.
QImage scaledDown(const QImage &image, QSize shown);

// Shrinks a picture that is larger than fitInto (invalid: no fitting) to fit it,
// proportions kept; smaller ones stay as they are.
QImage fitPicture(QImage image, QSize fitInto);

} // namespace vantaloop
