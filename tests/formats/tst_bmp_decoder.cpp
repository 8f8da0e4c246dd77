// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/bmp_decoder.h"
#include "support/bmp_writer.h"

#include <QImage>
#include <QTest>

using namespace vantaloop;
using testing::bitmap;
using testing::colours;
using testing::le16;
using testing::le32;

namespace {

// Folder of sample files, set at build time through the VANTALOOP_FIXTURES macro.
const QString fixtures = QStringLiteral(VANTALOOP_FIXTURES);

// black is what any pixel the file leaves unset must read as.
const QRgb black = qRgb(0, 0, 0);
const QRgb white = qRgb(255, 255, 255);

} // namespace

class BmpDecoderTest : public QObject {
    Q_OBJECT

private slots:
    // Layouts written by ImageMagick, against the picture they were made from (pure
    // red, blue and white, so every layout holds them exactly).
    void writtenByImageMagick_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name :
             {"rgb565", "rgb555", "rle8", "os2-palette", "palette8", "rgb24", "argb32"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    // Each layout must decode without error, come out the same size as halves.ppm and match it
    // pixel for pixel, so a single lossy channel conversion fails the row.
    void writtenByImageMagick()
    {
        QFETCH(QString, name);
        QFile file(fixtures + "/bmp/" + name + ".bmp");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const DecodedPicture decoded = bmp::decode(file.readAll(), DecodeLimitBytes);
        QVERIFY2(decoded.ok(), qPrintable(decoded.error));
        const QImage source(fixtures + "/halves.ppm");
        QCOMPARE(decoded.image.size(), source.size());
        for (int y = 0; y < source.height(); ++y) {
            for (int x = 0; x < source.width(); ++x)
                QCOMPARE(decoded.image.pixel(x, y), source.pixel(x, y));
        }
    }

    // Channels narrower than a byte repeat their bits (all ones is 255), wider ones
    // keep their top eight bits; masks may lay channels out anyhow.
    void channelMasks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QRgb>("colour");
        QTest::newRow("16-bit 5-5-5 white")
            << bitmap(1, 1, 16, 0, {}, le16(0x7fff) + le16(0)) << white;
        // Each 5-bit channel holds 1. Repeating its bits gives 00001000 as the top eight bits,
        // which is 8.
        QTest::newRow("16-bit 5-5-5 lowest step")
            << bitmap(1, 1, 16, 0, {}, le16(0x0421) + le16(0)) << qRgb(8, 8, 8);
        const QByteArray masks565 = le32(0xf800) + le32(0x07e0) + le32(0x001f);
        QTest::newRow("16-bit 5-6-5 white")
            << bitmap(1, 1, 16, 3, masks565, le16(0xffff) + le16(0)) << white;
        // 0x8410 gives red 16 and blue 16 in five bits, and 10000 repeated is 10000100 = 132.
        // Green is 32 in six bits, and 100000 repeated is 10000010 = 130.
        QTest::newRow("16-bit 5-6-5 middle")
            << bitmap(1, 1, 16, 3, masks565, le16(0x8410) + le16(0)) << qRgb(132, 130, 132);
        const QByteArray masks111110 = le32(0xffe00000) + le32(0x001ffc00) + le32(0x000003ff);
        // Red fills all eleven of its bits and gives 255. Under the green mask only the top of
        // eleven bits is set, so its top eight bits are 10000000 = 128. Blue is 0.
        QTest::newRow("32-bit 11-11-10: red full, green half, blue none")
            << bitmap(1, 1, 32, 3, masks111110, le32(0xfff00000)) << qRgb(255, 128, 0);
        // A zero blue mask has no bits to scale, so blue must read 0 while red and green stay
        // full.
        QTest::newRow("bit fields leaving blue out (once a hang)")
            << bitmap(1, 1, 16, 3, le32(0xf800) + le32(0x07e0) + le32(0), le16(0xffff) + le16(0))
            << qRgb(255, 255, 0);
        QTest::newRow("32-bit 11-11-10 white")
            << bitmap(1, 1, 32, 3, masks111110, le32(0xffffffff)) << white;
    }
    void channelMasks()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QRgb, colour);
        const DecodedPicture decoded = bmp::decode(bytes, DecodeLimitBytes);
        QVERIFY2(decoded.ok(), qPrintable(decoded.error));
        QCOMPARE(decoded.image.pixel(0, 0), colour);
    }

    // Every pixel the file does not set is black, never what the memory held.
    void pixelsTheFileDoesNotSet_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<QRgb>>("row"); // the top row, left to right
        const QRgb red = qRgb(255, 0, 0);
        const QByteArray palette = colours({red, white});
        // 4 × 2, 8 bits: the stored (bottom) row is whole, the top one cut off after 2.
        QTest::newRow("cut-off rows")
            << bitmap(4, 2, 8, 0, palette, QByteArray("\x01\x01\x01\x01\x00\x00", 6))
            << QList<QRgb>{red, red, black, black};
        // Run-length: the bottom row ends at once, the top row moves 2 right, then 1 red.
        QTest::newRow("run-length code skipping pixels")
            << bitmap(4, 2, 8, 1, palette,
                      QByteArray("\x00\x00\x00\x02\x02\x00\x01\x00\x00\x01", 10))
            << QList<QRgb>{black, black, red, black};
        // The data stops after three bytes, before any row is finished, so the whole top row stays
        // black.
        QTest::newRow("run-length data cut off")
            << bitmap(4, 2, 8, 1, palette, QByteArray("\x04\x01\x02", 3))
            << QList<QRgb>{black, black, black, black};
        // OS/2: 8 bits declare 256 colours; the pixels start after two.
        QTest::newRow("OS/2 colour table shorter than the bits")
            << bitmap(4, 1, 8, 0, colours({red, white}, 3), QByteArray("\x00\x01\x05\xff", 4), 0,
                      true)
            << QList<QRgb>{red, white, black, black};
        // The trailing 2 caps the colours used at two, so the indexes in the last two pixels come
        // out black rather than from the table.
        QTest::newRow("index past the colours used")
            << bitmap(4, 1, 8, 0, palette, QByteArray("\x01\x00\xc8\x02", 4), 2)
            << QList<QRgb>{white, red, black, black};
    }
    void pixelsTheFileDoesNotSet()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<QRgb>, row);
        const DecodedPicture decoded = bmp::decode(bytes, DecodeLimitBytes);
        QVERIFY2(decoded.ok(), qPrintable(decoded.error));
        // Pixel row 0 is the top row, which the comments above describe as the one stored after
        // the bottom row.
        for (int x = 0; x < int(row.size()); ++x)
            QCOMPARE(decoded.image.pixel(x, 0), row[x]);
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<DecodeFailure>("failure");
        QTest::newRow("header cut off")
            << QByteArray("BM\0\0\0\0\0\0\0\0\0\0\0\0\x28", 15) << DecodeFailure::Damaged;
        QTest::newRow("no width") << bitmap(0, 1, 24, 0, {}, QByteArray(4, '\0'))
                                  << DecodeFailure::Damaged;
        QTest::newRow("no pixel data") << bitmap(1, 1, 24, 0, {}, {}) << DecodeFailure::Damaged;
        // Compression code 4 with zero bits a pixel is the BMP form for embedded JPEG. It is
        // reported as unsupported, not as damaged.
        QTest::newRow("JPEG inside")
            << bitmap(1, 1, 0, 4, {}, QByteArray(8, '\0')) << DecodeFailure::Unsupported;
        QTest::newRow("64 bits a pixel")
            << bitmap(1, 1, 64, 0, {}, QByteArray(8, '\0')) << DecodeFailure::Unsupported;
        // A width near 2^31 with a negative, top-down height declares billions of pixels. Only 8
        // pixel bytes follow, so the header alone must lead to the refusal.
        QTest::newRow("declared size past the limit")
            << bitmap(0x7fffffff, -0x7fffffff, 32, 0, {}, QByteArray(8, '\0'))
            << DecodeFailure::TooLarge;
    }
    void failures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(DecodeFailure, failure);
        const DecodedPicture decoded = bmp::decode(bytes, DecodeLimitBytes);
        QVERIFY(!decoded.ok());
        // Each case must fail with the listed kind of failure, not just with any error.
        QCOMPARE(decoded.failure, failure);
    }
};

QTEST_GUILESS_MAIN(BmpDecoderTest)
#include "tst_bmp_decoder.moc"
