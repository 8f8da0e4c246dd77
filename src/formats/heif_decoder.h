// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/decoded_picture.h"

#include <QByteArrayView>
#include <QSize>

// HEIC, HEIF and AVIF through libheif (HEVC by libde265, AV1 by dav1d).
namespace vantaloop::heif {

// True when the bytes start like a HEIF file: an ISO media file whose brands name
// HEIF or AVIF.
bool looksLikeHeif(QByteArrayView data);

// Decodes the file's primary image, turned and mirrored as its container says, into
// sRGB as its colour profile or description says, fitted into fitInto when it is
// valid. Grids of tiles are decoded on several threads. limit bounds the file, the
// library's planes and the picture together, checked from the container's sizes
// before anything is decoded.
DecodedPicture decode(QByteArrayView data, QSize fitInto, qint64 limit);

} // namespace vantaloop::heif
