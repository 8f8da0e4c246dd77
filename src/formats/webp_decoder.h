// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/decoded_picture.h"

#include <QByteArrayView>
#include <QSize>

// Still WebP pictures through libwebp itself: straight into the picture's memory, and
// scaled by the decoder when fitted. An animated WebP goes through Qt's reader, which
// composes its frames (qt_reader).
namespace vantaloop::webp {

// True when the WebP file says it is animated (its VP8X header's flag).
bool isAnimated(QByteArrayView data);

// Decodes a still WebP, fitted into fitInto when it is valid (libwebp scales as it
// decodes), into sRGB as its ICCP profile says. limit bounds the file, the library's
// working memory and the picture, checked from the header before anything is decoded.
DecodedPicture decode(QByteArrayView data, QSize fitInto, qint64 limit);

} // namespace vantaloop::webp
