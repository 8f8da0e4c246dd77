// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/decoded_picture.h"

#include <QByteArrayView>

// TIFF through libtiff itself, for the layout Qt 6.4's reader misreads: samples kept
// in separate planes (PlanarConfiguration 2). Qt reads the pictures deeper than eight
// bits a channel line by line from the first plane alone, leaving most of each line
// unwritten. Every other TIFF goes through Qt's reader (qt_reader).
namespace vantaloop::tiff {

// True when the first page keeps more than one sample a pixel in separate planes.
bool qtMisreads(QByteArrayView data);

// Decodes the first page through libtiff's RGBA interface at eight bits a channel
// (Format_ARGB32_Premultiplied where it has alpha, Format_RGB32 otherwise), turned as
// its orientation tag says, carrying its colour profile as Qt's reader would (a
// QColorSpace: qt_reader turns the colours). limit bounds the file, the library's strip
// buffers, the picture and its turned copy, checked from the tags before anything is
// decoded. Layouts the interface does not read (floating
// point samples, five or more colour samples) are Unsupported.
DecodedPicture decode(QByteArrayView data, qint64 limit);

} // namespace vantaloop::tiff
