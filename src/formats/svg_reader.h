// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/decoded_picture.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSize>

// Drawings: SVG and SVGZ through Qt SVG's image reader, over a text that reads nothing
// outside its own file, bounded by the memory rule before Qt SVG reads it.
namespace vantaloop::svg {

// SVG text (a root "<svg" element in the first 4 KiB), or such text compressed with
// gzip (SVGZ).
bool looksLikeSvg(QByteArrayView data);

// Renders the drawing at its nominal size times scale, or straight at that size fitted
// into fitInto when it is valid; never through a raster at another size.
DecodedPicture decode(const QByteArray &data, QSize fitInto, qreal scale, qint64 limit);

} // namespace vantaloop::svg
