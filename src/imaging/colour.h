// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QColorSpace>
#include <QImage>

// The colour rule: a picture whose file describes its colours (an ICC profile, or the
// code points of a HEIF or PNG colour description) is turned into sRGB once, when it
// is decoded; a picture that describes nothing is taken as sRGB already.
namespace vantaloop::colour {

// Turns image, whose numbers are in the colours the ICC profile describes, into sRGB
// in place. Qt reads matrix-and-curve profiles (Display P3, Adobe RGB and the like);
// Little CMS reads the rest (tables, grey profiles). A profile neither can read, or
// one made for other pixels than image has (CMYK, or grey for a colour picture),
// leaves the picture as it is: taken as sRGB, as a browser takes it.
void toSrgb(QImage &image, const QByteArray &iccProfile);

// The same for a colour space already known (from the file's code points or Qt's
// reader); an invalid space is sRGB.
void toSrgb(QImage &image, const QColorSpace &space);

// The colour space of the code points of ITU-T H.273 (HEIF's and AVIF's "nclx", PNG's
// cICP): invalid where it is sRGB already, or where the code points name nothing
// this program converts from (unspecified, or HDR transfers).
QColorSpace fromCodePoints(int primaries, int transfer);

} // namespace vantaloop::colour
