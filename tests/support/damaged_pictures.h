// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imaging/picture_decoder.h"
#include "support/bmp_writer.h"
#include "support/fixtures.h"
#include "support/gif_writer.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QPoint>
#include <QRgb>
#include <QtEndian>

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

// PNG's chunk check: the CRC-32 of ISO 3309, over the chunk's type and data.
inline quint32 pngCrc(QByteArrayView bytes)
{
    quint32 crc = 0xffffffffU;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320U & (0U - (crc & 1U)));
    }
    return ~crc;
}

inline QByteArray be32(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char(value >> (24 - 8 * i));
    return bytes;
}

// A PNG whose header declares width × height, with its check mended so that the header
// itself is sound.
inline QByteArray pngDeclaring(QByteArray png, quint32 width, quint32 height)
{
    png.replace(16, 8, be32(width) + be32(height));
    return png.replace(29, 4, be32(pngCrc(QByteArrayView(png).sliced(12, 17))));
}

// A TIFF whose first directory declares width × height (each below 65,536).
inline QByteArray tiffDeclaring(QByteArray tiff, quint16 width, quint16 height)
{
    const auto *p = reinterpret_cast<const uchar *>(tiff.constData());
    const auto word = [p](qsizetype at) {
        return quint32(p[at] | p[at + 1] << 8);
    };
    Q_ASSERT(tiff.startsWith("II"));
    const qsizetype directory = qsizetype(word(4) | word(6) << 16);
    for (quint32 i = 0; i < word(directory); ++i) {
        const qsizetype entry = directory + 2 + 12 * qsizetype(i);
        const quint32 tag = word(entry);
        if (tag != 256 && tag != 257)
            continue;
        const quint16 value = tag == 256 ? width : height;
        // SHORT or LONG, little-endian, in the entry itself.
        tiff.replace(entry + 8, 4,
                     QByteArray(1, char(value & 0xff)) + char(value >> 8) + QByteArray(2, '\0'));
    }
    return tiff;
}

// Every HEIF image size box (ispe) of a file set to width × height.
inline QByteArray heifDeclaring(QByteArray heif, quint32 width, quint32 height)
{
    for (qsizetype at = heif.indexOf("ispe"); at >= 0; at = heif.indexOf("ispe", at + 4))
        heif.replace(at + 8, 8, be32(width) + be32(height));
    return heif;
}

// The start of a bare JPEG XL codestream declaring width × height (each below 2^18):
// the size header, then image metadata left at its defaults; nothing after.
inline QByteArray jxlDeclaring(quint32 width, quint32 height)
{
    QByteArray bytes("\xff\x0a", 2);
    quint64 bits = 0;
    int count = 0;
    const auto put = [&](quint64 value, int width) {
        bits |= value << count;
        count += width;
    };
    put(0, 1); // no multiple of 8
    put(2, 2); // height: 18 bits
    put(height - 1, 18);
    put(0, 3); // no ratio: the width follows
    put(2, 2);
    put(width - 1, 18);
    put(1, 1); // all metadata default
    for (int i = 0; i < (count + 7) / 8; ++i)
        bytes.append(char(bits >> (8 * i)));
    return bytes + QByteArray(16, '\0');
}

// A DNG (one directory, as make_dng.py writes without a preview) with a tag's value
// rewritten, and one declaring another size.
inline QByteArray dngPatched(QByteArray dng, quint16 tag, quint32 value)
{
    const quint32 first = qFromLittleEndian<quint32>(dng.constData() + 4);
    const quint16 count = qFromLittleEndian<quint16>(dng.constData() + first);
    for (quint16 i = 0; i < count; ++i) {
        char *entry = dng.data() + first + 2 + qsizetype(i) * 12;
        if (qFromLittleEndian<quint16>(entry) == tag)
            qToLittleEndian(value, entry + 8);
    }
    return dng;
}
inline QByteArray dngDeclaring(const QByteArray &dng, quint32 width, quint32 height)
{
    return dngPatched(dngPatched(dng, 256, width), 257, height);
}

// A DNG whose JPEG preview lost its frame header (libjpeg refuses it): the sensor's data
// is shown instead.
inline QByteArray damagedPreview(QByteArray dng)
{
    const qsizetype jpeg = dng.indexOf("\xff\xd8\xff");
    const qsizetype frame = dng.indexOf("\xff\xc0", jpeg);
    return dng.replace(frame, 2, QByteArray(2, '\0'));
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
    // Formats read by Qt's readers, libheif and libjxl: a file cut off, or broken
    // after its signature, is refused as damaged; one declaring a size past the memory
    // rule is refused before anything is decoded.
    const QByteArray png = encoded(colourPicture(), "PNG");
    rows.append({"png truncated", png.first(png.size() / 2), F::Damaged});
    rows.append(
        {"png garbage after the signature", QByteArray("\x89PNG\r\n\x1a\n garbage"), F::Damaged});
    rows.append({"png impossible size", pngDeclaring(png, 100000, 100000), F::TooLarge});
    // A text chunk after the picture data that claims a gigabyte the file does not hold
    // (found by fuzzing: libpng allocated it before finding the file short).
    QByteArray hugeText = png;
    hugeText.insert(png.size() - 12, be32(0x46464646) + QByteArray("tEXtdate\0x", 10));
    rows.append({"png chunk claiming a gigabyte", hugeText, F::Damaged});
    // The layouts read through libpng and libtiff themselves, past Qt's readers.
    const QByteArray transparentColour =
        bytesOf(fixture(QStringLiteral("png/deep-16-bit-transparent-colour.png")));
    rows.append(
        {"png 16-bit with a transparent colour, picture data broken",
         patched(transparentColour, transparentColour.indexOf("IDAT") + 8, QByteArray(16, '\x55')),
         F::Damaged});
    rows.append({"png 16-bit with a transparent colour, impossible size",
                 pngDeclaring(transparentColour, 100000, 100000), F::TooLarge});
    const QByteArray webp = encoded(colourPicture(), "WEBP");
    rows.append({"webp truncated", webp.first(webp.size() / 2), F::Damaged});
    QByteArray lossless =
        bytesOf(fixture(QStringLiteral("webp/lossless-right-half-transparent.webp")));
    // VP8L: 14 bits of width - 1, 14 of height - 1, after the signature byte 0x2f.
    rows.append({"webp impossible size", patched(lossless, 21, QByteArray("\xff\xff\xff\x1f", 4)),
                 F::TooLarge});
    const QByteArray tiff = encoded(colourPicture(), "TIFF");
    rows.append({"tiff truncated", tiff.first(tiff.size() / 2), F::Damaged});
    rows.append({"tiff garbage after the signature", QByteArray("II*\0 garbage", 12), F::Damaged});
    rows.append({"tiff impossible size", tiffDeclaring(tiff, 60000, 60000), F::TooLarge});
    const QByteArray planar = bytesOf(fixture(QStringLiteral("tiff/deep-16-bit-planar.tif")));
    // Its compressed strips come first, after the header.
    rows.append({"tiff in separate planes, strips broken",
                 patched(planar, 8, QByteArray(40, '\x55')), F::Damaged});
    rows.append({"tiff in separate planes, impossible size", tiffDeclaring(planar, 60000, 60000),
                 F::TooLarge});
    rows.append({"svg broken",
                 QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" "
                            "height=\"8\"><rect width=\"8\" height=\"8\""),
                 F::Damaged});
    const QByteArray svgz = bytesOf(fixture(QStringLiteral("svg/halves.svgz")));
    rows.append({"svgz truncated", svgz.first(svgz.size() - 12), F::Damaged});
    const QByteArray heic = bytesOf(fixture(QStringLiteral("heif/halves.heic")));
    rows.append({"heic truncated", heic.first(heic.size() / 2), F::Damaged});
    rows.append({"heic impossible size", heifDeclaring(heic, 30000, 30000), F::TooLarge});
    const QByteArray avif = bytesOf(fixture(QStringLiteral("heif/halves.avif")));
    rows.append({"avif truncated", avif.first(avif.size() / 2), F::Damaged});
    rows.append({"avif impossible size", heifDeclaring(avif, 30000, 30000), F::TooLarge});
    // Found by fuzzing: an AV1 sequence header that crashes Debian 12's dav1d.
    rows.append({"avif sequence header that crashes dav1d",
                 bytesOf(fixture(QStringLiteral("heif/av1-sequence-header-crashes-dav1d.avif"))),
                 F::Damaged});
    // Found by fuzzing: an overlay whose canvas is far larger than the 24 x 16 the
    // file declares (libheif allocated 5.9 GB for it); also a fuzzing seed, so the
    // fuzzer's memory limit sees it at every run.
    rows.append({"avif overlay larger than declared",
                 bytesOf(fixture(QStringLiteral("heif/overlay-larger-than-declared.avif"))),
                 F::Damaged});
    // Found by fuzzing: a size whose working memory overflowed 64 bits in the count.
    rows.append({"jxl size past every count",
                 bytesOf(fixture(QStringLiteral("jxl/size-overflows-working-memory.jxl"))),
                 F::TooLarge});
    const QByteArray jxl = bytesOf(fixture(QStringLiteral("jxl/lossy.jxl")));
    rows.append({"jxl truncated", jxl.first(jxl.size() / 2), F::Damaged});
    rows.append({"jxl garbage after the signature", QByteArray("\xff\x0a garbage"), F::Damaged});
    rows.append({"jxl impossible size", jxlDeclaring(16000, 16000), F::TooLarge});
    const QByteArray dng = bytesOf(fixture(QStringLiteral("raw/cfa-only.dng")));
    // make_dng.py writes the directories after the data: cut, it is no DNG.
    rows.append({"dng cut before its directory", dng.first(dng.size() / 2), F::Damaged});
    rows.append({"dng sensor data past the end", dngPatched(dng, 273, quint32(dng.size() - 100)),
                 F::Damaged});
    rows.append({"dng impossible size", dngDeclaring(dng, 60000, 60000), F::TooLarge});
    const QByteArray preview = bytesOf(fixture(QStringLiteral("raw/preview-full-size.dng")));
    rows.append({"dng preview damaged", damagedPreview(preview), F::None});
    return rows;
}

} // namespace vantaloop::testing
