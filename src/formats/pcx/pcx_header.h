// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QList>
#include <QRgb>
#include <QSize>
#include <optional>

namespace vantaloop::pcx {

inline constexpr int HeaderSize = 128;

// The fixed 128-byte header of a PCX (ZSoft Paintbrush) file.
struct Header {
    int version = 0;
    bool rle = false;
    int bitsPerPixel = 0;
    int planes = 0;
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    int bytesPerLine = 0;
    QList<QRgb> colormap; // the 16 colours stored in the header

    QSize size() const { return {xMax - xMin + 1, yMax - yMin + 1}; }
    // Bytes one plane of a scan line needs at least for the width.
    qint64 minimumBytesPerLine() const;
    bool isTrueColour() const { return bitsPerPixel == 8 && planes >= 3; }
};

// What is wrong with a header.
enum class Problem {
    None,
    TooShort,       // shorter than a header: cut off
    NotPcx,         // no PCX signature, version or encoding
    UnknownLayout,  // bits per pixel and planes no PCX writer uses
    NoSize,         // the window's end lies before its start
    ShortScanLines, // scan lines too short for the width
};

// True when the bytes start with the PCX manufacturer byte, a PCX version and a PCX
// encoding: a file that does not is no PCX file, whatever else it is.
bool hasSignature(QByteArrayView bytes);

// Reads and checks a header; on failure says why in *problem.
std::optional<Header> parseHeader(QByteArrayView bytes, Problem *problem);

// The 16 colours of the standard EGA palette, for files that store none.
QList<QRgb> defaultEgaPalette();

} // namespace vantaloop::pcx
