// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imaging/picture_decoder.h"
#include "support/bmp_writer.h"
#include "support/gif_writer.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QPoint>
#include <QRgb>

namespace vantaloop::testing {

inline QByteArray encoded(const QImage &image, const char *format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

// 64 × 48, a different colour at nearly every pixel.
inline QImage colourPicture()
{
    QImage image(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) % 256));
    }
    return image;
}

inline QByteArray patched(QByteArray bytes, qsizetype at, const QByteArray &with)
{
    bytes.replace(at, with.size(), with);
    return bytes;
}

// A GIF of one block covering the screen: two-colour table, its first pixel coded
// with the given index.
inline QByteArray tinyGif(quint16 width, quint16 height, char lzwData)
{
    QByteArray g("GIF89a");
    const auto word = [&g](quint16 v) {
        g.append(char(v & 0xff)).append(char(v >> 8));
    };
    word(width);
    word(height);
    g.append("\x80\x00\x00", 3);
    g.append("\xff\xff\xff\x00\x00\x00", 6);
    g.append(",");
    word(0);
    word(0);
    word(width);
    word(height);
    g.append(char(0));
    g.append("\x02\x02", 2).append(lzwData).append("\x01\x00;", 3);
    return g;
}

// A progressive colour JPEG with a warning in its header (stray bytes before its
// quantisation table, which libjpeg reports and passes over), then the given damage
// done by damage to what follows its first scan: the tables and scan headers of the
// later scans, which libjpeg reads only when it decodes.
template <typename Damage> QByteArray jpegWarnedThen(Damage damage)
{
    QByteArray jpeg = encoded(colourPicture(), "JPEG", true);
    jpeg.insert(jpeg.indexOf("\xff\xdb"), QByteArray("\x00\x01\x02", 3));
    damage(jpeg);
    return jpeg;
}

// An 8-bit PCX of width × height without a palette (grey), its pixels given.
inline QByteArray greyPcx(int width, int height, const QByteArray &pixels)
{
    QByteArray pcx(128, '\0');
    pcx[0] = 0x0a;
    pcx[1] = 5;
    pcx[3] = 8;
    pcx.replace(8, 4, le16(quint32(width - 1)) + le16(quint32(height - 1)));
    pcx[65] = 1;
    pcx.replace(66, 2, le16(quint32(width)));
    return pcx + pixels;
}

// A damaged picture of one of the formats, named after its fault, and what a decode
// must make of it: refused for a reason, or shown with every pixel the file does not
// give set by the format's documented rule (one such pixel and its colour given).
struct DamagedPicture {
    const char *fault;
    QByteArray bytes;
    DecodeFailure failure = DecodeFailure::None; // None: shown
    QPoint unwritten{-1, -1};                    // a pixel the file leaves to the rule
    QRgb fill = 0;                               // its colour
};

inline QList<DamagedPicture> damagedPictures()
{
    using F = DecodeFailure;
    QList<DamagedPicture> rows;
    const QRgb black = qRgb(0, 0, 0);

    const QByteArray jpeg = encoded(colourPicture(), "JPEG");
    const qsizetype sof = jpeg.indexOf("\xff\xc0");
    // libjpeg decodes a cut-off file to its end, repeating the last colour it decoded.
    rows.append({"jpeg truncated", jpeg.first(jpeg.size() / 2)});
    const QByteArray progressive = encoded(colourPicture(), "JPEG", true);
    rows.append({"jpeg progressive, cut inside a later scan",
                 progressive.first(progressive.size() * 3 / 4)});
    rows.append({"jpeg impossible size", patched(jpeg, sof + 5, QByteArray("\xff\xff\xff\xff", 4)),
                 F::TooLarge});
    rows.append(
        {"jpeg garbage after the start", QByteArray("\xff\xd8\xff\xe0 garbage"), F::Damaged});
    // After an earlier warning, TurboJPEG reported each of these fatal errors as a
    // warning, and the picture showed memory no line had been decoded into. Markers
    // are found from the end: inside coded data 0xff is never followed by a marker's
    // code.
    rows.append({"jpeg warned, then a bogus Huffman table", jpegWarnedThen([](QByteArray &j) {
                     j.replace(j.lastIndexOf("\xff\xc4") + 5, 16, QByteArray(16, '\xff'));
                 }),
                 F::Damaged});
    rows.append({"jpeg warned, then a bogus marker length", jpegWarnedThen([](QByteArray &j) {
                     const qsizetype sos = j.lastIndexOf("\xff\xda");
                     j[sos + 3] = char(j[sos + 3] + 1);
                 }),
                 F::Damaged});
    rows.append({"jpeg warned, then quantisation table 5", jpegWarnedThen([](QByteArray &j) {
                     QByteArray table("\xff\xdb\x00\x43\x05", 5);
                     table.append(QByteArray(64, '\x10'));
                     j.insert(j.lastIndexOf("\xff\xda"), table);
                 }),
                 F::Damaged});

    const QByteArray bmp = encoded(colourPicture(), "BMP");
    // Bottom-up: the lines cut off are the top ones, black.
    rows.append({"bmp truncated", bmp.first(bmp.size() / 3), F::None, {0, 0}, black});
    rows.append({"bmp impossible size",
                 patched(bmp, 18, QByteArray("\xff\xff\xff\x7f\xff\xff\xff\x7f", 8)), F::TooLarge});
    QImage indexed(16, 16, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    indexed.fill(200); // indexes far past the two colours
    rows.append(
        {"bmp palette index out of range", encoded(indexed, "BMP"), F::None, {3, 3}, black});
    const QByteArray twoColours = colours({qRgb(255, 0, 0), qRgb(255, 255, 255)});
    rows.append({"bmp run-length code moving past pixels",
                 bitmap(24, 16, 8, 1, twoColours,
                        QByteArray("\x00\x02\x05\x03\x04\x01\x00\x00\x04\x01\x00\x01", 12), 2),
                 F::None,
                 {2, 14},
                 black});
    rows.append({"bmp run-length data cut off",
                 bitmap(24, 16, 8, 1, twoColours, QByteArray("\x04\x01", 2), 2),
                 F::None,
                 {10, 10},
                 black});
    QByteArray indexes;
    for (int i = 0; i < 64 * 64; ++i)
        indexes.append(char(i % 256));
    rows.append(
        {"bmp OS/2 with a short palette",
         bitmap(64, 64, 8, 0, colours({qRgb(0, 0, 255), qRgb(255, 255, 255)}, 3), indexes, 0, true),
         F::None,
         {10, 63},
         black});

    rows.append({"gif palette index out of range", tinyGif(1, 1, '\x5c'), F::None, {0, 0}, black});
    rows.append({"gif truncated", tinyGif(1, 1, '\x44').first(20), F::Damaged});
    rows.append({"gif impossible size", tinyGif(65535, 65535, '\x44'), F::TooLarge});
    GifPicture smallBlock{QSize(16, 16), {qRgb(0, 0, 0), qRgb(0, 128, 0)}, 1, -1, {}};
    smallBlock.blocks = {
        GifBlock{QRect(4, 4, 2, 2), QByteArray(4, '\1'), {qRgb(255, 0, 0), qRgb(0, 0, 255)}}};
    // Outside the block, the screen's background colour.
    rows.append({"gif first image smaller than the canvas, its own palette",
                 encodeGif(smallBlock),
                 F::None,
                 {0, 0},
                 qRgb(0, 128, 0)});
    GifPicture noisy{
        QSize(64, 64), {qRgb(255, 255, 255), qRgb(255, 0, 0), qRgb(0, 0, 255)}, 0, -1, {}};
    GifBlock block{QRect(0, 0, 64, 64), QByteArray(qsizetype(64) * 64, '\1'), {}};
    for (int i = 64; i < block.indexes.size(); ++i) // compresses poorly
        block.indexes[i] = char(((i * 7) ^ (i / 64)) % 3 ? 2 : 1);
    noisy.blocks = {block};
    const QByteArray gif = encodeGif(noisy);
    // The lines read, then the background.
    rows.append({"gif cut inside its block",
                 gif.first(gif.size() / 2),
                 F::None,
                 {63, 63},
                 qRgb(255, 255, 255)});

    QByteArray greyLines;
    for (int i = 0; i < 16 * 8; ++i)
        greyLines.append(char(0x40 + i % 0x30)); // no run-length codes
    // The lines cut off are black.
    rows.append(
        {"pcx cut off", greyPcx(16, 8, greyLines.first(16 * 3 + 5)), F::None, {0, 7}, black});
    rows.append({"pcx impossible size", greyPcx(65535, 65535, greyLines), F::TooLarge});

    // Qt's reader leaves what the file does not give white.
    rows.append({"xbm truncated",
                 QByteArray("#define a_width 16\n#define a_height 16\n"
                            "static char a_bits[] = { 0x00, 0xff,"),
                 F::None,
                 {0, 15},
                 qRgb(255, 255, 255)});
    rows.append({"xbm impossible size",
                 QByteArray("#define a_width 99999999\n#define a_height 99999999\n"
                            "static char a_bits[] = { 0x00 };"),
                 F::TooLarge});
    return rows;
}

} // namespace vantaloop::testing
