// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/decoded_picture.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QImage>
#include <QRect>
#include <QSize>
#include <stop_token>

namespace vantaloop::jpeg {

// True when the bytes start like a JPEG file.
bool looksLikeJpeg(QByteArrayView data);

// The EXIF orientation (1 to 8) the file carries; 1 when it has none.
int exifOrientation(QByteArrayView data);

// When the picture was taken, as its EXIF DateTimeOriginal says (local time, as the
// camera's clock showed it); invalid when it has none or a blank one.
QDateTime exifDateTaken(QByteArrayView data);

// The picture turned as an EXIF orientation says.
QImage oriented(QImage image, int orientation);

// A scale libjpeg decodes at: num / denom of the stored size.
struct Scale {
    int num = 1;
    int denom = 1;
    QSize applied(QSize size) const;
};

// The smallest scale at which a picture stored at size (before any turn) still
// covers cover, or as much of it as the picture has; 1/1 when cover is invalid.
Scale coveringScale(QSize size, QSize cover);

// Decodes with libjpeg straight into the image's buffer. With cover valid, at the
// smallest scale whose upright size still covers cover (the size the picture will be
// shown at); otherwise at full size. limit bounds what the decode holds at its peak.
// A picture is shown only when the library wrote every line of it: warnings (stray
// bytes, corrupt data it works round, a cut-off file) are no failure, a fatal error
// is, even after lines were written. 12-bit, lossless and hierarchical JPEGs are a
// kind this program does not show (Unsupported), not damage. Once stop is asked for,
// the decode ends (Stopped) before the next band of lines. At full size (cover
// invalid), keep names the part of the picture to decode: only the blocks holding it
// and a block round it are decoded, and the part has the pixels a whole decode gives
// there (the outer edge of the blocks round it may differ: it lacks its neighbours).
DecodedPicture decode(QByteArrayView data, QSize cover, qint64 limit,
                      const std::stop_token &stop = {}, const KeptPart &keep = {});

// Where a rectangle of a picture stored at size lies once the picture is turned
// upright as an EXIF orientation says; inverse: the other way, from upright to stored.
QRect orientedRect(const QRect &rect, QSize stored, int orientation, bool inverse = false);

} // namespace vantaloop::jpeg
