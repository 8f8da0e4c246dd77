// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/decoded_picture.h"

#include <QByteArrayView>

namespace vantaloop::bmp {

// True when the bytes start like a BMP file.
bool looksLikeBmp(QByteArrayView data);

// Reads a Windows or OS/2 bitmap: 1, 2, 4 and 8 bits with a colour table, run-length
// coded 4 and 8 bits, 16, 24 and 32 bits with any channel masks (bits of a channel
// repeated to fill a byte, wider channels cut to their top eight). Every pixel the
// file does not set is defined: black where the data is cut off or a run-length code
// skips pixels, and for indexes past a short colour table. limit bounds the file and
// the picture together.
DecodedPicture decode(QByteArrayView data, qint64 limit);

} // namespace vantaloop::bmp
