// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/decoded_picture.h"
#include "picture/frame_source.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSize>
#include <memory>

class QImageReader;

// The formats Qt's own readers decode: PNG (Qt Gui), WebP and TIFF (Qt's image format
// plugins, over libwebp and libtiff), PCX (our plugin) and XBM; drawings have a reader
// of their own (svg_reader) over Qt SVG's. Each is asked for by name, once its content has told the
// format, so no reader guesses at a file that has no signature.
namespace vantaloop::qtreader {

bool looksLikePng(QByteArrayView data);
// RIFF and WEBP.
bool looksLikeWebp(QByteArrayView data);
// Either byte order, classic TIFF or BigTIFF.
bool looksLikeTiff(QByteArrayView data);
// Decodes data through Qt's reader for format, turned as its orientation tag says and
// into sRGB as its colour profile says, refused under the memory rule (checked from the
// header before Qt reads the picture), fitted into fitInto when it is valid.
DecodedPicture decode(const QByteArray &data, const QByteArray &format, QSize fitInto = {},
                      qint64 limit = DecodeLimitBytes);

// A picture in one of the formats Qt Gui reads by itself and tells by a signature of
// its own (PBM, PGM, PPM, XPM), read as decode reads it. Anything else is not a
// picture, also what a reader with little or nothing to go by would take (TGA, WBMP,
// ICO and CUR, whose four bytes a TGA file can start with).
DecodedPicture decodeOther(const QByteArray &data, qint64 limit = DecodeLimitBytes);

// The frames of a moving picture that Qt's reader for format reads (animated WebP).
// data must outlive the source.
std::unique_ptr<FrameSource> frames(QByteArrayView data, const QByteArray &format, qint64 limit);

// Qt's readers count at least four bytes a pixel against their own limit, whatever
// the format; the real rule is the program's, checked before Qt reads, so Qt's limit is
// set once (it is shared by every thread) to stay out of its way.
void allowReadersOurLimit();

// A reader's failure as the program names it: no picture, or damage.
DecodedPicture readFailure(const QImageReader &reader);

} // namespace vantaloop::qtreader
