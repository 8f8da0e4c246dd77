// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "player/picture_decoder.h"

#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <optional>

namespace vantaloop::jpeg {

// True when the bytes start like a JPEG file.
bool looksLikeJpeg(QByteArrayView data);

// The EXIF orientation (1 to 8) the file carries; 1 when it has none.
int exifOrientation(QByteArrayView data);

// The picture turned as an EXIF orientation says.
QImage oriented(QImage image, int orientation);

// A scale libjpeg-turbo decodes at: num / denom of the stored size.
struct Scale {
    int num = 1;
    int denom = 1;
    QSize applied(QSize size) const;
};

// The smallest scale at which a picture stored at size (before any turn) still
// covers cover, or as much of it as the picture has; 1/1 when cover is invalid.
Scale coveringScale(QSize size, QSize cover);

// Decodes with libjpeg-turbo straight into the image's buffer. With cover valid, at
// the smallest scale whose upright size still covers cover (the size the picture
// will be shown at); otherwise at full size. limit bounds what the decode holds at
// its peak. Returns nothing for what TurboJPEG cannot decode but libjpeg-turbo's
// full decompressor may (CMYK, uncommon chroma subsampling), so the caller can fall
// back to it.
std::optional<DecodedPicture> decode(QByteArrayView data, QSize cover, qint64 limit);

} // namespace vantaloop::jpeg
