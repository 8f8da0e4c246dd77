// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/decoded_picture.h"

#include <QByteArrayView>

// PNG through libpng itself, for the layout Qt 6.4's reader misreads: 16-bit colour
// with a transparent colour (a tRNS chunk), which it reads as if the file held an
// alpha channel, leaving a quarter of each line unwritten and the rest shifted. Every
// other PNG goes through Qt's reader (qt_reader).
namespace vantaloop::png {

// True for a PNG whose header says 16-bit colour and which has a tRNS chunk before its
// picture data.
bool qtMisreads(QByteArrayView data);

// Decodes any PNG at eight bits a channel: Format_ARGB32 where the file has alpha or a
// transparent colour, Format_RGB32 otherwise; its colours are left as the file holds
// them (qt_reader turns them as the file's colour chunks say). limit bounds the file
// and the picture, checked from the header before anything is decoded.
DecodedPicture decode(QByteArrayView data, qint64 limit);

} // namespace vantaloop::png
