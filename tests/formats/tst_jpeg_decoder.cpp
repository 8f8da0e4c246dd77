// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/jpeg_decoder.h"
#include "imaging/picture_decoder.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <stop_token>

using namespace vantaloop;

namespace {

// A 40 × 20 JPEG: red on the left half, blue on the right.
QByteArray halves()
{
    // The picture is filled blue and then its left 20 columns are painted red, so any test can
    // tell which way the picture was turned by sampling either side. The save quality of 95 keeps
    // both colours close enough to pure that reddish() still tells them apart after JPEG loss.
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    return bytes;
}

// The JPEG with an EXIF segment holding the given TIFF block put in after its start.
QByteArray withExif(const QByteArray &jpeg, const QByteArray &tiff)
{
    // The body is the six-byte EXIF identifier followed by the TIFF block that holds the tags.
    const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
    // A JPEG segment length counts its own two length bytes but not the marker, so a 30-byte body
    // gives 32. The length is then written high byte first.
    const int length = int(body.size()) + 2;
    const QByteArray segment =
        QByteArray("\xff\xe1", 2) + char(length >> 8) + char(length & 0xff) + body;
    // The segment goes directly after the two-byte start-of-image marker, ahead of every other
    // segment, so a reader meets it before the frame header.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// The same JPEG with an EXIF segment that carries the orientation.
QByteArray withOrientation(const QByteArray &jpeg, int orientation, bool bigEndian)
{
    // Both headers hold the same single orientation entry and differ only in byte order. The
    // entry's four-byte value field is left open and is filled in by the next line.
    QByteArray tiff = bigEndian ? QByteArray("MM\0*\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01", 18)
                                : QByteArray("II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0", 18);
    // A short value sits in the first two bytes of its field in the file's own byte order.
    // Big-endian therefore puts the orientation in the second byte, and little-endian puts it in
    // the first.
    tiff += bigEndian ? QByteArray("\0", 1) + char(orientation) + QByteArray(2, '\0')
                      : char(orientation) + QByteArray(3, '\0');
    tiff += QByteArray(4, '\0'); // no further directory
    return withExif(jpeg, tiff);
}

// The thresholds leave room for JPEG colour loss but still reject blue or mixed pixels near the
// red/blue seam.
bool reddish(QRgb c)
{
    return qRed(c) > 200 && qBlue(c) < 60;
}

// The QFile closes when the function returns, so the bytes are flushed to disk before the caller
// opens the path.
QString saved(const QTemporaryDir &dir, const QByteArray &bytes)
{
    QString path = dir.filePath(QStringLiteral("picture.jpg"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

} // namespace

class JpegDecoderTest : public QObject {
    Q_OBJECT

private slots:
    // Every orientation turns the picture as Qt's own reader does.
    void orientation_data()
    {
        // Each of the eight orientations is tried in both TIFF byte orders, which gives sixteen
        // rows.
        QTest::addColumn<int>("orientation");
        QTest::addColumn<bool>("bigEndian");
        for (int o = 1; o <= 8; ++o) {
            QTest::newRow(qPrintable(QStringLiteral("%1, Intel order").arg(o))) << o << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, Motorola order").arg(o))) << o << true;
        }
    }
    void orientation()
    {
        QFETCH(int, orientation);
        QFETCH(bool, bigEndian);
        const QByteArray jpeg = withOrientation(halves(), orientation, bigEndian);
        // First checks that the EXIF segment built above reads back as the orientation that was
        // written into it.
        QCOMPARE(jpeg::exifOrientation(jpeg), orientation);

        QTemporaryDir dir;
        const DecodedPicture ours = decodePicture(saved(dir, jpeg));
        QVERIFY2(ours.ok(), qPrintable(ours.error));
        QBuffer buffer;
        buffer.setData(jpeg);
        // Qt's reader with auto-transform applied is the reference for how each orientation should
        // be turned and mirrored.
        QImageReader qt(&buffer);
        qt.setAutoTransform(true);
        const QImage reference = qt.read();
        QCOMPARE(ours.image.size(), reference.size());
        // The natural size matches the turned reference, so for orientations 5 to 8 it is 20 × 40
        // and not 40 × 20.
        QCOMPARE(ours.naturalSize, reference.size());
        // The samples are two opposite corners, kept a few pixels in from the edge to avoid JPEG
        // edge blur. A turn or mirror moves red and blue between these corners, so a wrong
        // transform changes at least one comparison.
        for (const QPoint at :
             {QPoint(2, 2), QPoint(reference.width() - 3, reference.height() - 3)})
            QCOMPARE(reddish(ours.image.pixel(at)), reddish(reference.pixel(at)));
    }

    // Offsets and counts from the file are anything up to 2^32 - 1; none may lead a
    // read outside the EXIF block (each once wrapped past a 32-bit bounds check).
    void hostileExifBlocks_data()
    {
        QTest::addColumn<QByteArray>("tiff");
        // This is the one orientation entry that follows each header below. The offsets in the
        // headers point at or past it, never at a readable directory.
        const QByteArray tag("\x12\x01\x03\0\x01\0\0\0\x06\0\0\0", 12);
        QTest::newRow("directory offset 2^32 - 2") << QByteArray("II*\0\xfe\xff\xff\xff", 8) + tag;
        QTest::newRow("directory offset 2^32 - 1") << QByteArray("II*\0\xff\xff\xff\xff", 8) + tag;
        QTest::newRow("directory offset 2^32 - 8, big-endian")
            << QByteArray("MM\0*\xff\xff\xff\xf8", 8) + tag;
        QTest::newRow("directory offset just past the end")
            << QByteArray("II*\0\x15\0\0\0", 8) + tag;
        // The entry count claims far more entries than exist, and the one entry present is cut a
        // byte short.
        QTest::newRow("directory of 65535 entries in a short block")
            << QByteArray("II*\0\x08\0\0\0\xff\xff", 10) + tag.first(11);
        // Five bytes end before the four-byte directory offset is complete.
        QTest::newRow("block shorter than its header") << QByteArray("II*\0\x08", 5);
    }
    void hostileExifBlocks()
    {
        QFETCH(QByteArray, tiff);
        const QByteArray jpeg = withExif(halves(), tiff);
        // An EXIF block the reader cannot follow falls back to orientation 1, meaning upright.
        QCOMPARE(jpeg::exifOrientation(jpeg), 1);
        // A limit of 1 << 30 is far above what a 40 × 20 picture needs. A bad EXIF block must not
        // keep the picture itself from decoding.
        const DecodedPicture decoded = jpeg::decode(jpeg, {}, 1 << 30);
        QVERIFY2(decoded.ok(), qPrintable(decoded.error));
        QCOMPARE(decoded.image.size(), QSize(40, 20));
    }

    // The date taken, as exiftool writes it in either byte order; none where the file
    // has no date, a blank one, or an EXIF block whose offsets lead outside it.
    void dateTaken_data()
    {
        QTest::addColumn<QByteArray>("jpeg");
        QTest::addColumn<QDateTime>("taken");
        // The fixture is read from the test fixtures directory. An unreadable file yields empty
        // bytes, which decode to no date.
        const auto fixture = [](const char *name) {
            QFile file(QStringLiteral(VANTALOOP_FIXTURES "/jpeg/") + QLatin1String(name));
            file.open(QIODevice::ReadOnly);
            return file.readAll();
        };
        const QDateTime june(QDate(2021, 6, 4), QTime(14, 3, 27));
        QTest::newRow("Intel order") << fixture("exif-II-date-taken.jpg") << june;
        QTest::newRow("Motorola order") << fixture("exif-MM-date-taken.jpg") << june;
        QTest::newRow("blank date") << fixture("exif-blank-date-taken.jpg") << QDateTime();
        QTest::newRow("orientation only") << fixture("exif-II-orientation-6.jpg") << QDateTime();
        QTest::newRow("no EXIF") << halves() << QDateTime();
        // A first directory whose EXIF pointer, or the date's offset, is 2^32 - 1.
        const QByteArray pointer("II*\0\x08\0\0\0\x01\0\x69\x87\x04\0\x01\0\0\0", 18);
        QTest::newRow("EXIF directory beyond the block")
            << withExif(halves(), pointer + QByteArray("\xff\xff\xff\xff", 4)) << QDateTime();
        const QByteArray dateEntry("\x01\0\x03\x90\x02\0\x14\0\0\0", 10);
        // The sub-directory is reached, but the date's own offset points far beyond the block.
        QTest::newRow("date beyond the block")
            << withExif(halves(), pointer + QByteArray("\x1a\0\0\0", 4) + QByteArray(4, '\0') +
                                      dateEntry + QByteArray("\xff\xff\xff\xff", 4))
            << QDateTime();
        // The date text stops partway through, at the end of the block, so the full value cannot
        // be read and no date is returned.
        QTest::newRow("date cut short by the block's end")
            << withExif(halves(), pointer + QByteArray("\x1a\0\0\0", 4) + QByteArray(4, '\0') +
                                      dateEntry + QByteArray("\x28\0\0\0", 4) + "2021:06:04 14")
            << QDateTime();
        // The full date ends exactly at the last byte of the block. It must still be read, which
        // shows the bounds check allows a read that reaches the end but goes no further.
        QTest::newRow("date ending the block")
            << withExif(halves(), pointer + QByteArray("\x1a\0\0\0", 4) + QByteArray(4, '\0') +
                                      dateEntry + QByteArray("\x28\0\0\0", 4) +
                                      "2021:06:04 14:03:27")
            << june;
    }
    void dateTaken()
    {
        QFETCH(QByteArray, jpeg);
        QFETCH(QDateTime, taken);
        QCOMPARE(jpeg::exifDateTaken(jpeg), taken);
    }

    void noExifMeansUpright()
    {
        QCOMPARE(jpeg::exifOrientation(halves()), 1);
        // An APP1 segment right after start-of-image declares a length that runs far past the six
        // bytes given. It still reads as upright, not as an error.
        QCOMPARE(jpeg::exifOrientation(QByteArray("\xff\xd8\xff\xe1\xff\xff", 6)), 1);
    }

    // The smallest scale libjpeg decodes at that still covers the view, then fitted.
    void scaledDecoding_data()
    {
        QTest::addColumn<QSize>("fit");
        QTest::addColumn<QSize>("decoded");
        QTest::addColumn<QSize>("shown");
        // libjpeg scales by eighths, and the smallest scale whose result still covers the fit is
        // chosen. For 800 × 600 into 200 × 150 that is 2/8, exactly 200 × 150.
        QTest::newRow("exactly a quarter") << QSize(200, 150) << QSize(200, 150) << QSize(200, 150);
        // A width of 201 is just more than a quarter of 800, so 3/8 is needed, giving 300 × 225.
        // This is then fitted down to 200 × 150, since the height limit of 150 is a quarter of
        // 600.
        QTest::newRow("just over a quarter")
            << QSize(201, 150) << QSize(300, 225) << QSize(200, 150);
        QTest::newRow("an eighth") << QSize(100, 75) << QSize(100, 75) << QSize(100, 75);
        // A fit larger than the picture never enlarges it, so the picture stays at its own 800 ×
        // 600.
        QTest::newRow("larger than the picture")
            << QSize(1600, 1200) << QSize(800, 600) << QSize(800, 600);
        // An empty size asks for no fitting.
        QTest::newRow("own size") << QSize() << QSize(800, 600) << QSize(800, 600);
    }
    void scaledDecoding()
    {
        QFETCH(QSize, fit);
        QFETCH(QSize, decoded);
        QFETCH(QSize, shown);
        QImage image(800, 600, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG");
        // The applied scale gives the libjpeg output size before fitting. The decode below is
        // checked against the size after fitting.
        QCOMPARE(jpeg::coveringScale(QSize(800, 600), fit).applied(QSize(800, 600)), decoded);
        const DecodedPicture raw = jpeg::decode(bytes, fit, 1 << 30);
        QVERIFY2(raw.ok(), qPrintable(raw.error));
        QCOMPARE(raw.image.size(), shown);
        QCOMPARE(raw.naturalSize, QSize(800, 600));

        // The file path decoder must give the same sizes as the raw decode from memory.
        QTemporaryDir dir;
        const DecodedPicture picture = decodePicture(saved(dir, bytes), fit);
        QCOMPARE(picture.image.size(), shown);
        QCOMPARE(picture.naturalSize, QSize(800, 600));
    }

    // Fitting filters the whole picture: no edge darkened by samples from outside it,
    // and a fine pattern reduced far averages out instead of showing one phase of it.
    void fittingFiltersEveryPixel_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("fit");
        QTest::addColumn<bool>("checkered");
        QTest::addColumn<int>("expected");
        QTest::newRow("flat JPEG, a short way")
            << QByteArray("JPEG") << QSize(900, 600) << QSize(620, 500) << false << 255;
        QTest::newRow("flat BMP, a short way")
            << QByteArray("BMP") << QSize(300, 200) << QSize(200, 200) << false << 255;
        // One-pixel black and white squares average to about 128. Sampling only some pixels would
        // give near 0 or 255 instead.
        QTest::newRow("checkered BMP, three times smaller")
            << QByteArray("BMP") << QSize(600, 402) << QSize(200, 134) << true << 128;
    }
    void fittingFiltersEveryPixel()
    {
        QFETCH(QByteArray, format);
        QFETCH(QSize, size);
        QFETCH(QSize, fit);
        QFETCH(bool, checkered);
        QFETCH(int, expected);
        QImage image(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x)
                image.setPixel(x, y,
                               checkered && (x + y) % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&buffer, format, 95));
        const DecodedPicture picture = decodePictureData(bytes, fit);
        QVERIFY2(picture.ok(), qPrintable(picture.error));
        // The result must fit inside the fit box, and it must be smaller than the source, so that
        // a filter was really applied.
        QVERIFY(picture.image.width() <= fit.width() && picture.image.height() <= fit.height());
        QVERIFY(picture.image.width() < size.width());
        for (int y = 0; y < picture.image.height(); ++y) {
            for (int x = 0; x < picture.image.width(); ++x) {
                const int grey = qGray(picture.image.pixel(x, y));
                // A tolerance of 16 grey levels absorbs JPEG loss and filter ripple.
                if (std::abs(grey - expected) > 16)
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3").arg(x).arg(y).arg(grey)));
            }
        }
    }

    void greyPicturesStayGrey()
    {
        QImage image(16, 8, QImage::Format_Grayscale8);
        image.fill(128);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // A Format_Grayscale8 image is saved as a one-channel JPEG.
        image.save(&buffer, "JPEG");
        const DecodedPicture decoded = jpeg::decode(bytes, {}, 1 << 30);
        QVERIFY2(decoded.ok(), qPrintable(decoded.error));
        // The decoder keeps one channel rather than widening to RGB32. memoryLimitCountsThePeak
        // relies on this one byte per pixel.
        QCOMPARE(decoded.image.format(), QImage::Format_Grayscale8);
        QVERIFY(qAbs(qGray(decoded.image.pixel(3, 3)) - 128) < 4);
    }

    // Files written by exiftool in both byte orders: turned as Qt's reader turns them.
    void exifFromExiftool_data()
    {
        QTest::addColumn<QString>("path");
        // There are eight fixtures in each byte order, sixteen in all, named by order and
        // orientation.
        for (const char *order : {"II", "MM"}) {
            for (int o = 1; o <= 8; ++o) {
                const QString name = QStringLiteral("exif-%1-orientation-%2.jpg").arg(order).arg(o);
                QTest::newRow(qPrintable(name))
                    << QStringLiteral(VANTALOOP_FIXTURES "/jpeg/") + name;
            }
        }
    }
    void exifFromExiftool()
    {
        QFETCH(QString, path);
        const DecodedPicture ours = decodePicture(path);
        QVERIFY2(ours.ok(), qPrintable(ours.error));
        QImageReader qt(path);
        qt.setAutoTransform(true);
        const QImage reference = qt.read();
        QCOMPARE(ours.image.size(), reference.size());
        for (const QPoint at : {QPoint(1, 1), QPoint(reference.width() - 2, reference.height() - 2),
                                QPoint(reference.width() - 2, 1)})
            QCOMPARE(reddish(ours.image.pixel(at)), reddish(reference.pixel(at)));

        // Fitted (and so turned after fitting), the same way round: the 24 × 16 pictures
        // stand upright as 24 × 16 or 16 × 24; fitted into 10 × 6 or 6 × 10 they fill its
        // height, 9 × 6 or 6 × 10 (6 2/3 wide, in whole pixels).
        const bool landscape = reference.width() > reference.height();
        const QSize fit = landscape ? QSize(10, 6) : QSize(6, 10);
        const DecodedPicture small = decodePicture(path, fit);
        QVERIFY2(small.ok(), qPrintable(small.error));
        QCOMPARE(small.image.size(), landscape ? QSize(9, 6) : QSize(6, 10));
        // The reference is scaled to exactly our output size so that the same pixel positions
        // compare like with like.
        const QImage smallReference =
            reference.scaled(small.image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // The samples stay one pixel in from the right and bottom edges, where resampling blends
        // red into blue.
        const QSize last = small.image.size() - QSize(2, 2);
        for (const QPoint at :
             {QPoint(1, 1), QPoint(last.width(), last.height()), QPoint(last.width(), 1)})
            QCOMPARE(reddish(small.image.pixel(at)), reddish(smallReference.pixel(at)));
    }

    // What libjpeg can decode is shown, at its own size and at a reduced scale:
    // warnings are no failure, every chroma subsampling and CMYK (ImageMagick's,
    // inverted as Adobe's programs write it) are read.
    void validJpegsAreShown_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        for (const char *s : {"1x3", "1x4", "2x4", "3x1", "3x2", "4x2", "mixed"}) {
            QFile file(QStringLiteral(VANTALOOP_FIXTURES "/jpeg/subsampling-%1.jpg").arg(s));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QTest::newRow(qPrintable(QStringLiteral("subsampling %1").arg(s))) << file.readAll();
        }
        QFile cmyk(QStringLiteral(VANTALOOP_FIXTURES "/jpeg/cmyk.jpg"));
        QVERIFY(cmyk.open(QIODevice::ReadOnly));
        QTest::newRow("CMYK") << cmyk.readAll();
        QByteArray jfif = halves();
        // The JFIF identifier is five bytes including its terminating zero, so the major version
        // byte comes right after it.
        const qsizetype version = jfif.indexOf("JFIF") + 5;
        jfif[version] = 3; // a JFIF major version libjpeg warns about
        QTest::newRow("unknown JFIF version") << jfif;
        QByteArray stray = halves();
        // Three bytes that belong to no marker are placed just before the first quantization-table
        // marker. libjpeg only warns about them, so the decode must still succeed.
        stray.insert(stray.indexOf("\xff\xdb"), QByteArray("\x00\x01\x02", 3));
        QTest::newRow("stray bytes between markers") << stray;
    }
    void validJpegsAreShown()
    {
        QFETCH(QByteArray, bytes);
        // Each file is decoded at its own size and also shrunk to 7 × 5, so the reduced-scale path
        // sees every layout.
        for (const QSize fitInto : {QSize(), QSize(7, 5)}) {
            const DecodedPicture decoded = decodePictureData(bytes, fitInto);
            QVERIFY2(decoded.ok(), qPrintable(decoded.error));
            const QImage &image = decoded.image;
            // A point a quarter of the way across lies in the red half, and a point near the right
            // edge lies in the blue half.
            QVERIFY(reddish(image.pixel(image.width() / 4, image.height() / 2)));
            QVERIFY(!reddish(image.pixel(image.width() - 2, image.height() / 2)));
            QVERIFY(qBlue(image.pixel(image.width() - 2, image.height() / 2)) > 200);
        }
    }

    void brokenJpegsAreDamaged_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray jpeg = halves();
        // The data is cut at the start-of-scan marker and given an end-of-image, which leaves a
        // frame header with no image data.
        QTest::newRow("no image data") << jpeg.first(jpeg.indexOf("\xff\xda")) + "\xff\xd9";
        QByteArray noWidth = jpeg;
        // Seven bytes past the baseline frame marker are the marker, the length, the precision and
        // the height. What follows is the two-byte width, which is zeroed.
        noWidth.replace(noWidth.indexOf("\xff\xc0") + 7, 2, QByteArray(2, '\0'));
        QTest::newRow("zero width") << noWidth;
        // Only the start-of-image marker and one byte of the next marker remain.
        QTest::newRow("nothing after the start") << QByteArray("\xff\xd8\xff", 3);
    }
    void brokenJpegsAreDamaged()
    {
        QFETCH(QByteArray, bytes);
        const DecodedPicture decoded = decodePictureData(bytes);
        QVERIFY(!decoded.ok());
        QCOMPARE(decoded.failure, DecodeFailure::Damaged);
        QCOMPARE(decoded.error, decodeFailed(DecodeFailure::Damaged).error);
    }

    // The limit counts what the decode holds at its peak: the file, the picture at
    // its real depth and, for a turned picture, the turned copy.
    void memoryLimitCountsThePeak_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("pictureBytes");
        const QByteArray upright = halves();
        // An upright RGB32 picture costs 4 bytes per pixel, so 40 × 20 × 4 = 3200.
        QTest::newRow("upright colour") << upright << qint64(40 * 20 * 4);
        // For orientation 6 the source and its turned copy exist at once, which doubles the
        // picture bytes.
        QTest::newRow("turned colour: the turned copy counts")
            << withOrientation(upright, 6, false) << qint64(2 * 40 * 20 * 4);
        QImage grey(40, 20, QImage::Format_Grayscale8);
        grey.fill(100);
        QByteArray greyJpeg;
        QBuffer buffer(&greyJpeg);
        buffer.open(QIODevice::WriteOnly);
        grey.save(&buffer, "JPEG");
        QTest::newRow("grey: one byte a pixel") << greyJpeg << qint64(40 * 20);
    }
    void memoryLimitCountsThePeak()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, pictureBytes);
        // The peak adds the file's bytes to the picture's bytes. Exactly this limit must pass and
        // one byte less must fail, so the limit is inclusive.
        const qint64 peak = bytes.size() + pictureBytes;
        QVERIFY(decodePictureData(bytes, {}, peak).ok());
        const DecodedPicture refused = decodePictureData(bytes, {}, peak - 1);
        QCOMPARE(refused.failure, DecodeFailure::TooLarge);
    }

    // A decode no one wants any more ends early and says so: never a picture with
    // lines left unwritten, never reported as damage.
    void aStopEndsTheDecode()
    {
        // The stop is requested before the decode starts, so the decode sees it at its first
        // check.
        std::stop_source source;
        source.request_stop();
        const DecodedPicture between = jpeg::decode(halves(), {}, 1 << 30, source.get_token());
        QCOMPARE(between.failure, DecodeFailure::Stopped);
        // A stopped decode returns no image at all, never one that is only partly written.
        QVERIFY(between.image.isNull());
        QCOMPARE(decodePictureData(halves(), {}, 1 << 30, 1, source.get_token()).failure,
                 DecodeFailure::Stopped);
        // A fresh source that never requests a stop must not affect the decode.
        QVERIFY(jpeg::decode(halves(), {}, 1 << 30, std::stop_source().get_token()).ok());
        // A part's decode too, which stops before it skips the lines above the part.
        QFile textured(QStringLiteral(VANTALOOP_FIXTURES "/jpeg/textured-420.jpg"));
        QVERIFY(textured.open(QIODevice::ReadOnly));
        // The callback asks for a part 120 rows down, so the decoder would have to skip lines to
        // reach it, and the stop is seen first.
        const DecodedPicture part =
            jpeg::decode(textured.readAll(), {}, 1 << 30, source.get_token(),
                         [](QSize) { return QRect(0, 120, 10, 10); });
        QCOMPARE(part.failure, DecodeFailure::Stopped);
    }

    // A part decoded alone holds exactly the pixels a whole decode has in the part asked
    // for, in every layout and orientation, wherever the part lies: at the edges, across
    // block boundaries, a single pixel. It covers that part and not much more.
    void partsMatchTheWholeDecode_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QRect>("wanted");
        // This rectangle sits away from every edge and does not line up with 8- or 16-pixel
        // blocks.
        const QRect interior(37, 23, 61, 45);
        for (const char *layout : {"420", "422", "444", "progressive", "grey", "cmyk"}) {
            const QString file = QStringLiteral("textured-%1.jpg").arg(QLatin1String(layout));
            for (int orientation : {1, 2, 3, 4, 5, 6, 7, 8})
                QTest::addRow("%s, orientation %d", layout, orientation)
                    << file << orientation << interior;
            QTest::addRow("%s, top-left corner", layout) << file << 1 << QRect(0, 0, 17, 9);
            QTest::addRow("%s, bottom-right corner", layout)
                << file << 6 << QRect(100, 150, 41, 53);
            QTest::addRow("%s, one pixel", layout) << file << 1 << QRect(101, 77, 1, 1);
            QTest::addRow("%s, a band across", layout) << file << 8 << QRect(0, 90, 141, 30);
        }
    }
    void partsMatchTheWholeDecode()
    {
        QFETCH(QString, file);
        QFETCH(int, orientation);
        QFETCH(QRect, wanted);
        QFile source(QStringLiteral(VANTALOOP_FIXTURES "/jpeg/") + file);
        QVERIFY(source.open(QIODevice::ReadOnly));
        // Orientation 1 uses the fixture as it is. Any other orientation gets an EXIF segment
        // added, so that the part is picked in the turned picture's coordinates.
        const QByteArray bytes = orientation == 1
                                     ? source.readAll()
                                     : withOrientation(source.readAll(), orientation, false);
        const DecodedPicture whole = jpeg::decode(bytes, {}, 1 << 30);
        QVERIFY(whole.ok());
        QSize asked;
        // The callback records the size it is offered, which must be the whole picture's size
        // after turning, and answers with the wanted rectangle.
        const DecodedPicture part = jpeg::decode(bytes, {}, 1 << 30, {}, [&](QSize size) {
            asked = size;
            return wanted;
        });
        QVERIFY(part.ok());
        QCOMPARE(asked, whole.image.size());
        QCOMPARE(part.wholeSize, whole.image.size());
        // pixelSize() and wholeSize report the whole picture's size even though the image holds
        // only the part.
        QCOMPARE(part.pixelSize(), whole.image.size());
        QCOMPARE(part.naturalSize, whole.naturalSize);
        QVERIFY2(part.part.contains(wanted), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                            .arg(part.part.x())
                                                            .arg(part.part.y())
                                                            .arg(part.part.width())
                                                            .arg(part.part.height())));
        // At most a few blocks more on each side than asked for.
        QVERIFY(part.part.width() <= wanted.width() + 2 * 48);
        QVERIFY(part.part.height() <= wanted.height() + 2 * 48);
        QCOMPARE(part.image.size(), part.part.size());
        QCOMPARE(part.image.format(), whole.image.format());
        // The part's own edges are smoothed without their neighbours beyond; the part
        // asked for lies inside them.
        QCOMPARE(part.image.copy(wanted.translated(-part.part.topLeft())),
                 whole.image.copy(wanted));
    }

    // A part that is the whole picture, or lies outside it, decodes the whole.
    void aPartBeyondThePictureDecodesTheWhole()
    {
        // These are the whole picture, a rectangle that contains it, and one lying entirely
        // outside its 40 × 20 area.
        for (const QRect &wanted :
             {QRect(0, 0, 40, 20), QRect(-5, -5, 100, 100), QRect(50, 50, 3, 3)}) {
            const DecodedPicture decoded =
                jpeg::decode(halves(), {}, 1 << 30, {}, [wanted](QSize) { return wanted; });
            QVERIFY(decoded.ok());
            // A null part means the result is the whole picture and not a piece of it.
            QVERIFY(decoded.part.isNull());
            QCOMPARE(decoded.image.size(), QSize(40, 20));
        }
    }

    void tooLargeIsRefused()
    {
        // A limit of 100 bytes is below even the 40 × 20 picture, so the decode is refused before
        // any pixels are made.
        const DecodedPicture decoded = jpeg::decode(halves(), {}, 100);
        QVERIFY(decoded.image.isNull());
        QCOMPARE(decoded.failure, DecodeFailure::TooLarge);
        // The error names the picture's size so a user can see why it was refused.
        QVERIFY(decoded.error.contains(QStringLiteral("40 × 20")));
    }
};

// The tests need no GUI, so a plain core application runs them.
QTEST_GUILESS_MAIN(JpegDecoderTest)
#include "tst_jpeg_decoder.moc"
