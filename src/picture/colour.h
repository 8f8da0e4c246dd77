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
// one made for other pixels than image has (CMYK, grey for a colour picture, colour
// for a grey one), leaves the picture as it is: taken as sRGB, as a browser takes it.
void toSrgb(QImage &image, const QByteArray &iccProfile);

// The same for a colour space already known (Qt's reader's); an invalid space is sRGB,
// and one read from a profile made for other pixels than image has is passed over.
void toSrgb(QImage &image, const QColorSpace &space);

// The code points of ITU-T H.273 that HEIF's and AVIF's "nclx" and PNG's cICP carry:
// 2 is unspecified.
struct CodePoints {
    int primaries = 2;
    int transfer = 2;
};

// The two transfers of a high dynamic range (ITU-R BT.2100).
inline constexpr int Pq = 16;
inline constexpr int Hlg = 18;

bool isHighDynamicRange(CodePoints codePoints);

// Turns image from the colours the code points describe into sRGB. Unspecified
// primaries are sRGB's, unspecified and unknown transfers sRGB's curve; a pure 2.2
// gamma with sRGB's primaries is sRGB, as every format takes it. A picture of a high
// dynamic range (PQ, HLG) is tone-mapped into sRGB's range (ITU-R BT.2390's EETF, see
// docs/architecture.md) and comes back as a new 8-bit picture; it keeps its precision
// when given 16 bits a channel (Format_RGBX64, Format_RGBA64).
void toSrgb(QImage &image, CodePoints codePoints);

} // namespace vantaloop::colour
