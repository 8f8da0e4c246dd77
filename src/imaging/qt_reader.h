// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imaging/decoded_picture.h"
#include "imaging/frame_source.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSize>
#include <memory>

// The formats Qt's own readers decode: PNG (Qt Gui), WebP and TIFF (Qt's image format
// plugins, over libwebp and libtiff), SVG and SVGZ (Qt SVG's image format plugin), and
// PCX (our plugin) and XBM. Each is asked for by name, once its content has told the
// format, so no reader guesses at a file that has no signature.
namespace vantaloop::qtreader {

bool looksLikePng(QByteArrayView data);
// RIFF and WEBP.
bool looksLikeWebp(QByteArrayView data);
// Either byte order, classic TIFF or BigTIFF.
bool looksLikeTiff(QByteArrayView data);
// SVG text (a root "<svg" element in the first 4 KiB), or such text compressed with
// gzip (SVGZ).
bool looksLikeSvg(QByteArrayView data);

// Decodes data through Qt's reader for format, turned as its orientation tag says and
// into sRGB as its colour profile says, refused under the memory rule (checked from the
// header before Qt reads the picture), fitted into fitInto when it is valid. A drawing
// (SVG) is rendered at its nominal size times scale, or straight at that size fitted
// into fitInto; never through a raster at another size.
DecodedPicture decode(const QByteArray &data, const QByteArray &format, QSize fitInto = {},
                      qreal scale = 1, qint64 limit = DecodeLimitBytes);

// A picture in one of the formats Qt Gui reads by itself and tells by a signature of
// its own (PBM, PGM, PPM, XPM), read as decode reads it. Anything else is not a
// picture, also what a reader with little or nothing to go by would take (TGA, WBMP,
// ICO and CUR, whose four bytes a TGA file can start with).
DecodedPicture decodeOther(const QByteArray &data, qint64 limit = DecodeLimitBytes);

// The frames of a moving picture that Qt's reader for format reads (animated WebP).
// data must outlive the source.
std::unique_ptr<FrameSource> frames(QByteArrayView data, const QByteArray &format, qint64 limit);

} // namespace vantaloop::qtreader
