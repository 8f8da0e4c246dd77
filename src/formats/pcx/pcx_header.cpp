// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/pcx/pcx_header.h"

namespace vantaloop::pcx {

namespace {

int word(QByteArrayView bytes, int at)
{
    // A little-endian 16-bit value: the bytes 80 02 give 640.
    return quint8(bytes[at]) | (quint8(bytes[at + 1]) << 8);
}

// Only these depth and plane pairs get past parseHeader, and formatOf, colourTable and convertLine
// rely on them.
bool knownLayout(int bitsPerPixel, int planes)
{
    switch (bitsPerPixel) {
    case 1:
        return planes >= 1 && planes <= 4;
    case 2:
    case 4:
        return planes == 1;
    case 8:
        return planes == 1 || planes == 3 || planes == 4;
    default:
        return false;
    }
}

} // namespace

qint64 Header::minimumBytesPerLine() const
{
    // Rounds up to whole bytes: a width of 13 needs 2 bytes at 1 bit and 13 bytes at 8 bits.
    return (qint64(size().width()) * bitsPerPixel + 7) / 8;
}

bool hasSignature(QByteArrayView bytes)
{
    if (bytes.size() < 3 || quint8(bytes[0]) != 0x0A)
        return false;
    const int version = quint8(bytes[1]);
    // Manufacturer byte 0x0A, version 0 or 2 to 5, and encoding 0 or 1.
    return (version == 0 || (version >= 2 && version <= 5)) && quint8(bytes[2]) <= 1;
}

std::optional<Header> parseHeader(QByteArrayView bytes, Problem *problem)
{
    // The signature is tested first, so a short buffer that starts like PCX gives TooShort, while
    // one under 3 bytes or with another start gives NotPcx.
    if (!hasSignature(bytes)) {
        *problem = Problem::NotPcx;
        return std::nullopt;
    }
    if (bytes.size() < HeaderSize) {
        *problem = Problem::TooShort;
        return std::nullopt;
    }
    *problem = Problem::None;
    Header h;
    h.version = quint8(bytes[1]);
    const int encoding = quint8(bytes[2]);
    h.bitsPerPixel = quint8(bytes[3]);
    h.xMin = word(bytes, 4);
    h.yMin = word(bytes, 6);
    h.xMax = word(bytes, 8);
    h.yMax = word(bytes, 10);
    // Planes sits at offset 65 and bytesPerLine at 66, after the 48-byte colour map that starts at
    // 16.
    h.planes = quint8(bytes[65]);
    h.bytesPerLine = word(bytes, 66);
    h.rle = encoding == 1;
    if (!knownLayout(h.bitsPerPixel, h.planes)) {
        *problem = Problem::UnknownLayout;
        return std::nullopt;
    }
    // Equal ends are allowed and give a width or height of 1.
    if (h.xMax < h.xMin || h.yMax < h.yMin) {
        *problem = Problem::NoSize;
        return std::nullopt;
    }
    if (h.bytesPerLine < h.minimumBytesPerLine()) {
        *problem = Problem::ShortScanLines;
        return std::nullopt;
    }
    // The 16 RGB triples at offset 16 are always read, even for layouts that use the trailing
    // palette or none.
    for (int i = 0; i < 16; ++i) {
        const int at = 16 + 3 * i;
        h.colormap.append(qRgb(quint8(bytes[at]), quint8(bytes[at + 1]), quint8(bytes[at + 2])));
    }
    return h;
}

QList<QRgb> defaultEgaPalette()
{
    return {0xff000000, 0xff0000aa, 0xff00aa00, 0xff00aaaa, 0xffaa0000, 0xffaa00aa,
            0xffaa5500, 0xffaaaaaa, 0xff555555, 0xff5555ff, 0xff55ff55, 0xff55ffff,
            0xffff5555, 0xffff55ff, 0xffffff55, 0xffffffff};
}

} // namespace vantaloop::pcx
