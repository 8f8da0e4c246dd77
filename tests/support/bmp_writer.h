// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QRgb>
#include <QtEndian>

namespace vantaloop::testing {

inline QByteArray le16(quint32 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian<quint16>(quint16(v), b.data());
    return b;
}

inline QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<quint32>(v, b.data());
    return b;
}

// A bitmap built byte by byte: a 40-byte header (12 for OS/2 1.x), then what goes
// between it and the pixels (masks or a colour table), then the pixels.
inline QByteArray bitmap(int width, int height, int bits, quint32 compression,
                         const QByteArray &between, const QByteArray &pixels,
                         quint32 coloursUsed = 0, bool os2 = false)
{
    QByteArray info;
    if (os2) {
        info =
            le32(12) + le16(quint32(width)) + le16(quint32(height)) + le16(1) + le16(quint32(bits));
    } else {
        info = le32(40) + le32(quint32(width)) + le32(quint32(height)) + le16(1) +
               le16(quint32(bits)) + le32(compression) + le32(quint32(pixels.size())) + le32(0) +
               le32(0) + le32(coloursUsed) + le32(0);
    }
    const quint32 offset = quint32(14 + info.size() + between.size());
    return QByteArray("BM") + le32(offset + quint32(pixels.size())) + le32(0) + le32(offset) +
           info + between + pixels;
}

inline QByteArray colours(const QList<QRgb> &table, int entrySize = 4)
{
    QByteArray b;
    for (const QRgb c : table) {
        b.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c)));
        if (entrySize == 4)
            b.append('\0');
    }
    return b;
}

} // namespace vantaloop::testing
