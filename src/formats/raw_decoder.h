// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/decoded_picture.h"

#include <QByteArrayView>
#include <QSize>
#include <stop_token>

// Camera RAW files (CR2, CR3, NEF, NRW, ARW, SR2, DNG, RAF, ORF, RW2, PEF, SRW, 3FR)
// through libraw.
namespace vantaloop::raw {

// True when the bytes start like a camera's RAW file: a signature of its own (Fujifilm,
// Olympus, Panasonic, Canon's CR3), or a TIFF whose first directory names a DNG version,
// Canon's CR2 mark or a camera maker's name.
bool looksLikeRaw(QByteArrayView data);

// The largest preview the camera embedded, when it is at least the size the picture is
// shown at (fitted into fitInto, or its own size): instant, and it works for cameras
// newer than the library. Otherwise the sensor's data demosaiced at half size, in sRGB.
// Either is turned as the file's orientation says. limit bounds the file, libraw's
// working memory and the picture together, checked from the sizes the file declares
// before anything is unpacked. NotAPicture when libraw does not take the file as a RAW
// file (a TIFF from a scanner whose maker also makes cameras).
DecodedPicture decode(QByteArrayView data, QSize fitInto, qint64 limit,
                      const std::stop_token &stop = {});

} // namespace vantaloop::raw
