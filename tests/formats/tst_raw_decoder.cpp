// SPDX-License-Identifier: GPL-3.0-or-later
// Camera RAW files through libraw, on the hand-built DNGs of tests/fixtures/raw (made by
// make_dng.py: a 64 × 48 sensor, bright behind the red filters on its left half and the
// blue ones on its right; previews red on the left, blue on the right).
#include "formats/raw_decoder.h"
#include "imaging/picture_decoder.h"
#include "support/fixtures.h"

#include <QBuffer>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace vantaloop;
using namespace vantaloop::testing;

namespace {

// A TIFF of one little RGB picture whose Make tag names a camera maker, as a scanner's
// might: a TIFF, whatever its maker.
QByteArray tiffNamingMaker(const QByteArray &maker)
{
    QByteArray tiff("II*\0", 4);
    const auto put16 = [&tiff](quint16 v) {
        tiff.append(reinterpret_cast<const char *>(&v), 2);
    };
    const auto put32 = [&tiff](quint32 v) {
        tiff.append(reinterpret_cast<const char *>(&v), 4);
    };
    put32(8);
    constexpr quint16 Entries = 10;
    const quint32 after = 8 + 2 + Entries * 12 + 4;
    const quint32 makeAt = after, bitsAt = after + 8, pixelsAt = after + 16;
    put16(Entries);
    const auto entry = [&](quint16 tag, quint16 type, quint32 count, quint32 value) {
        put16(tag);
        put16(type);
        put32(count);
        put32(value);
    };
    entry(256, 3, 1, 2);                              // width
    entry(257, 3, 1, 2);                              // height
    entry(258, 3, 3, bitsAt);                         // 8, 8, 8
    entry(259, 3, 1, 1);                              // no compression
    entry(262, 3, 1, 2);                              // RGB
    entry(271, 2, quint32(maker.size() + 1), makeAt); // Make
    entry(273, 4, 1, pixelsAt);                       // the strip
    entry(277, 3, 1, 3);                              // three samples a pixel
    entry(278, 3, 1, 2);                              // rows a strip
    entry(279, 4, 1, 12);                             // the strip's bytes
    put32(0);
    tiff.append(maker.leftJustified(8, '\0', true));
    put16(8);
    put16(8);
    put16(8);
    put16(0);
    tiff.append(QByteArray::fromHex("ff0000ff000000ff000000ff"));
    return tiff;
}

} // namespace

class RawDecoderTest : public QObject {
    Q_OBJECT

private slots:
    void toldByContent_data()
    {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<bool>("raw");
        QTest::newRow("dng") << bytesOf(fixture(QStringLiteral("raw/cfa-only.dng"))) << true;
        QTest::newRow("cr2") << QByteArray("II*\0\x10\0\0\0CR\x02\0", 12) << true;
        QTest::newRow("cr3") << QByteArray("\0\0\0\x18"
                                           "ftypcrx \0\0\0\1",
                                           16)
                             << true;
        QTest::newRow("raf") << QByteArray("FUJIFILMCCD-RAW 0201") << true;
        QTest::newRow("orf") << QByteArray("IIRO\x08\0\0\0", 8) << true;
        QTest::newRow("rw2") << QByteArray("IIU\0\x08\0\0\0", 8) << true;
        QTest::newRow("tiff naming a camera maker") << tiffNamingMaker("NIKON CORPORATION") << true;
        QTest::newRow("tiff of a scanner") << tiffNamingMaker("Epson") << false;
        QTest::newRow("plain tiff") << bytesOf(fixture(QStringLiteral("tiff/lzw.tif"))) << false;
        QTest::newRow("directory past the end") << QByteArray("II*\0\xff\xff\0\0", 8) << false;
        QTest::newRow("make past the end")
            << tiffNamingMaker("NIKON CORPORATION").replace(8 + 2 + 5 * 12 + 8, 1, "\xff") << false;
        QTest::newRow("jpeg") << bytesOf(fixture(QStringLiteral("jpeg/exif-II-orientation-1.jpg")))
                              << false;
    }
    void toldByContent()
    {
        QFETCH(QByteArray, start);
        QFETCH(bool, raw);
        QCOMPARE(raw::looksLikeRaw(start), raw);
    }

    // The embedded preview when it covers the size shown, else the sensor's data
    // demosaiced at half size, turned as the file says, in either case.
    void previewOrDemosaic_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("fit");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<bool>("turned");
        QTest::newRow("no preview") << "cfa-only.dng" << QSize() << QSize(32, 24) << false << false;
        QTest::newRow("no preview, fitted")
            << "cfa-only.dng" << QSize(16, 16) << QSize(16, 12) << false << false;
        QTest::newRow("turned by its orientation")
            << "cfa-orientation-6.dng" << QSize() << QSize(24, 32) << false << true;
        QTest::newRow("preview of the sensor's size")
            << "preview-full-size.dng" << QSize() << QSize(64, 48) << true << false;
        QTest::newRow("preview fitted")
            << "preview-full-size.dng" << QSize(32, 32) << QSize(32, 24) << true << false;
        QTest::newRow("preview smaller than the picture")
            << "preview-small.dng" << QSize() << QSize(32, 24) << false << false;
        QTest::newRow("small preview that covers the size shown")
            << "preview-small.dng" << QSize(16, 12) << QSize(16, 12) << true << false;
    }
    void previewOrDemosaic()
    {
        QFETCH(QString, file);
        QFETCH(QSize, fit);
        QFETCH(QSize, size);
        QFETCH(bool, preview);
        QFETCH(bool, turned);
        const DecodedPicture picture = decodePicture(fixture("raw/" + file), fit);
        QVERIFY2(picture.ok(), qPrintable(picture.error));
        QCOMPARE(picture.image.size(), size);
        // The sensor's left half (the top once turned a quarter clockwise) is the red one.
        const QImage image = picture.image.convertToFormat(QImage::Format_RGB32);
        const QPoint red = turned ? QPoint(size.width() / 2, 2) : QPoint(2, size.height() / 2);
        const QPoint blue = turned ? QPoint(size.width() / 2, size.height() - 3)
                                   : QPoint(size.width() - 3, size.height() / 2);
        const QRgb left = image.pixel(red), right = image.pixel(blue);
        QVERIFY2(qRed(left) > qRed(right) + 100 && qBlue(right) > qBlue(left) + 100,
                 qPrintable(QStringLiteral("%1 / %2").arg(left, 0, 16).arg(right, 0, 16)));
        if (preview) // the JPEG's pure colours, not the demosaic's
            QVERIFY(channelDifference(left, qRgb(255, 0, 0)) < 24);
        else
            QVERIFY(channelDifference(left, qRgb(255, 0, 0)) >= 24);
    }

    // A TIFF whose maker also makes cameras is read as a TIFF when libraw does not take it.
    void tiffOfACameraMakerIsATiff()
    {
        const DecodedPicture picture = decodePictureData(tiffNamingMaker("Canon"));
        QVERIFY2(picture.ok(), qPrintable(picture.error));
        QCOMPARE(picture.image.size(), QSize(2, 2));
        QCOMPARE(picture.image.pixel(0, 0), qRgb(255, 0, 0));
    }

    // Asked for by name, a RAW file is a picture whatever its name says.
    void startsLikePicture()
    {
        QVERIFY(vantaloop::startsLikePicture(fixture(QStringLiteral("raw/cfa-only.dng"))));
    }
};

QTEST_MAIN(RawDecoderTest)
#include "tst_raw_decoder.moc"
