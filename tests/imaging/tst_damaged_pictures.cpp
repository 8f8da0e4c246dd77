// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/session.h"
#include "imaging/picture_decoder.h"
#include "player/image_viewer.h"
#include "player/image_window.h"
#include "support/damaged_pictures.h"
#include "support/fake_services.h"

#include <QApplication>
#include <QFile>
#include <QItemSelectionModel>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

using namespace vantaloop;
using testing::colourPicture;
using testing::encoded;
using testing::patched;

class DamagedPicturesTest : public QObject {
    Q_OBJECT

private slots:
    // Each file is named after its fault. None may crash or be misread past its end;
    // each is refused for its reason, or shown with what the file does not give set
    // by the format's rule: never with pixels that depend on what the memory held
    // before. So each is decoded twice, the memory it is decoded into (and the buffer
    // reused for fitted pictures) filled with a different byte each time, at its own
    // size and fitted into a small view.
    void damagedFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<DecodeFailure>("failure");
        QTest::addColumn<QPoint>("unwritten");
        QTest::addColumn<QRgb>("fill");
        for (const testing::DamagedPicture &picture : testing::damagedPictures())
            QTest::newRow(picture.fault)
                << picture.bytes << picture.failure << picture.unwritten << picture.fill;
    }
    void damagedFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(DecodeFailure, failure);
        QFETCH(QPoint, unwritten);
        QFETCH(QRgb, fill);
        const auto unfilled = qScopeGuard([] { setFreshMemoryFill(-1); });
        for (const QSize fitInto : {QSize(), QSize(7, 5)}) {
            DecodedPicture decoded[2];
            for (int i = 0; i < 2; ++i) {
                setFreshMemoryFill(i == 0 ? 0x55 : 0xaa);
                decoded[i] = decodePictureData(bytes, fitInto);
            }
            for (const DecodedPicture &each : decoded) {
                QCOMPARE(each.failure, failure);
                QCOMPARE(each.ok(), failure == DecodeFailure::None);
                QCOMPARE(each.error.isEmpty(), each.ok());
            }
            QCOMPARE(decoded[0].image, decoded[1].image);
            if (!fitInto.isValid() && unwritten.x() >= 0)
                QCOMPARE(decoded[0].image.pixel(unwritten), fill);
        }
    }

    // One reason for one kind of failure, whatever the format; none of a library's
    // own texts, and no format named that the file is not.
    void reasonsAreTrue_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<DecodeFailure>("failure");
        QTest::addColumn<QString>("size"); // named in the reason when given

        const QByteArray jpeg = encoded(colourPicture(), "JPEG");
        const qsizetype sof = jpeg.indexOf("\xff\xc0");
        QTest::newRow("jpeg too large")
            << patched(jpeg, sof + 5, QByteArray("\x7f\xff\x7f\xff", 4)) << DecodeFailure::TooLarge
            << QStringLiteral("32767 × 32767");
        QTest::newRow("jpeg wider than libjpeg takes")
            << patched(jpeg, sof + 5, QByteArray("\xff\xff\xff\xff", 4)) << DecodeFailure::TooLarge
            << QStringLiteral("65535 × 65535");
        // Kinds of JPEG this program does not show, rather than damaged files: 12-bit
        // samples (the precision byte set by hand, as no encoder on Debian writes them),
        // lossless and hierarchical coding.
        QTest::newRow("jpeg with 12-bit samples") << patched(jpeg, sof + 4, QByteArray("\x0c", 1))
                                                  << DecodeFailure::Unsupported << QString();
        QTest::newRow("jpeg lossless") << patched(jpeg, sof + 1, QByteArray("\xc3", 1))
                                       << DecodeFailure::Unsupported << QString();
        QTest::newRow("jpeg hierarchical") << patched(jpeg, sof + 1, QByteArray("\xc5", 1))
                                           << DecodeFailure::Unsupported << QString();
        QTest::newRow("gif too large")
            << testing::tinyGif(65535, 65535, '\x44') << DecodeFailure::TooLarge
            << QStringLiteral("65535 × 65535");
        const QByteArray bmp = encoded(colourPicture(), "BMP");
        QTest::newRow("bmp too large")
            << patched(bmp, 18, QByteArray("\xff\xff\0\0\xff\xff\0\0", 8))
            << DecodeFailure::TooLarge << QStringLiteral("65535 × 65535");
        QByteArray pcx(128, '\0');
        pcx[0] = 0x0a;
        pcx[1] = 5;
        pcx[2] = 1;
        pcx[3] = 8;
        pcx.replace(8, 4, QByteArray("\xfe\xff\xfe\xff", 4));
        pcx[65] = 3;
        pcx.replace(66, 2, QByteArray("\xff\xff", 2));
        QTest::newRow("pcx too large")
            << pcx << DecodeFailure::TooLarge << QStringLiteral("65535 × 65535");
        // Qt's reader takes no side over 32767 and calls such a file no XBM at all.
        QTest::newRow("xbm too large")
            << QByteArray("#define a_width 99999999\n#define a_height 40000\n"
                          "static char a_bits[] = { 0x00 };")
            << DecodeFailure::TooLarge << QStringLiteral("99999999 × 40000");
        QTest::newRow("png too large")
            << testing::pngDeclaring(encoded(colourPicture(), "PNG"), 100000, 100000)
            << DecodeFailure::TooLarge << QStringLiteral("100000 × 100000");
        QTest::newRow("webp too large")
            << patched(testing::bytesOf(testing::fixture(
                           QStringLiteral("webp/lossless-right-half-transparent.webp"))),
                       21, QByteArray("\xff\xff\xff\x1f", 4))
            << DecodeFailure::TooLarge << QStringLiteral("16384 × 16384");
        QTest::newRow("tiff too large")
            << testing::tiffDeclaring(encoded(colourPicture(), "TIFF"), 60000, 60000)
            << DecodeFailure::TooLarge << QStringLiteral("60000 × 60000");
        QTest::newRow("heic too large")
            << testing::heifDeclaring(
                   testing::bytesOf(testing::fixture(QStringLiteral("heif/halves.heic"))), 30000,
                   30000)
            << DecodeFailure::TooLarge << QStringLiteral("30000 × 30000");
        // Past libheif's own limit of 32,768 a side, refused with the size all the same.
        const QByteArray heic =
            testing::bytesOf(testing::fixture(QStringLiteral("heif/halves.heic")));
        QTest::newRow("heic larger than libheif reads")
            << testing::heifDeclaring(heic, 40000, 40000) << DecodeFailure::TooLarge
            << QStringLiteral("40000 × 40000");
        QTest::newRow("avif larger than libheif reads")
            << testing::heifDeclaring(
                   testing::bytesOf(testing::fixture(QStringLiteral("heif/halves.avif"))), 100000,
                   100000)
            << DecodeFailure::TooLarge << QStringLiteral("100000 × 100000");
        // Damage is damage where the header is hit too, not a kind of file not read.
        QTest::newRow("heic with its brands damaged")
            << patched(heic, 16, QByteArray("mXf1h?icmZaf", 12)) << DecodeFailure::Damaged
            << QString();
        QTest::newRow("bmp with a depth no bmp has")
            << patched(bmp, 28, QByteArray("\x18\x5a", 2)) << DecodeFailure::Damaged << QString();
        QTest::newRow("bmp with a compression no bmp has")
            << patched(bmp, 30, QByteArray("\x5a\0\0\0", 4)) << DecodeFailure::Damaged << QString();
        // A kind the format has and this program does not read.
        QTest::newRow("bmp holding a jpeg") << patched(bmp, 28, QByteArray("\0\0\4\0\0\0", 6))
                                            << DecodeFailure::Unsupported << QString();
        QTest::newRow("jpeg xl too large")
            << testing::jxlDeclaring(16000, 16000) << DecodeFailure::TooLarge
            << QStringLiteral("16000 × 16000");
        // A drawing is refused only at a size it would be rendered at: at its own.
        QTest::newRow("svg too large")
            << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100000\" "
                          "height=\"100000\"><rect width=\"10\" height=\"10\"/></svg>")
            << DecodeFailure::TooLarge << QStringLiteral("100000 × 100000");
        // Formats without a signature are not guessed at: a TGA header that Qt's plugin
        // would take for one (any bytes could be).
        QByteArray tga(18, '\0');
        tga[2] = 2;  // true colour
        tga[12] = 2; // 2 × 2
        tga[14] = 2;
        tga[16] = 24; // bits a pixel
        QTest::newRow("a tga, which has no signature")
            << tga + QByteArray(12, '\x40') << DecodeFailure::NotAPicture << QString();
        QTest::newRow("jpeg with a broken header")
            << QByteArray("\xff\xd8\xff\xe0 garbage") << DecodeFailure::Damaged << QString();
        QTest::newRow("text starting with a newline") << QByteArray("\nnot a picture, only words\n")
                                                      << DecodeFailure::NotAPicture << QString();
        QTest::newRow("a lone newline")
            << QByteArray("\n") << DecodeFailure::NotAPicture << QString();
    }
    void reasonsAreTrue()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(DecodeFailure, failure);
        QFETCH(QString, size);
        const DecodedPicture decoded = decodePictureData(bytes);
        QVERIFY(!decoded.ok());
        QCOMPARE(decoded.failure, failure);
        if (size.isEmpty())
            QCOMPARE(decoded.error, decodeFailed(failure).error);
        else
            QVERIFY2(decoded.error.contains(size), qPrintable(decoded.error));
    }

    // One memory rule in every format, on the bytes really held: an 8-bit PCX is
    // counted at one byte a pixel like a grey JPEG, not refused where the JPEG is
    // taken. Qt's readers may copy the file they read, so it counts twice there.
    void memoryRuleCountsRealDepth_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("peak");
        const qint64 pixels = qint64(400) * 200;
        QImage grey(400, 200, QImage::Format_Grayscale8);
        grey.fill(90);
        const QByteArray jpeg = encoded(grey, "JPEG");
        QTest::newRow("grey jpeg") << jpeg << qint64(jpeg.size() + pixels);
        QByteArray pcx(128, '\0');
        pcx[0] = 0x0a;
        pcx[1] = 5;
        pcx[3] = 8;
        pcx.replace(8, 4, QByteArray("\x8f\x01\xc7\x00", 4)); // 400 × 200
        pcx[65] = 1;
        pcx.replace(66, 2, QByteArray("\x90\x01", 2));
        pcx += QByteArray(pixels, char(90));
        QTest::newRow("8-bit pcx") << pcx << qint64(2 * pcx.size() + pixels);
        // One bit a pixel, lines padded to 32 bits: 52 bytes.
        QByteArray xbm("/* a comment line first */\n#define a_width 400\n#define a_height 200\n"
                       "static char a_bits[] = {\n");
        for (int i = 0; i < 50 * 200; ++i)
            xbm.append(i % 12 == 11 ? "0x0f,\n" : "0x0f, ");
        xbm.append("};\n");
        QTest::newRow("xbm") << xbm << qint64(2 * xbm.size() + qint64(52) * 200);
    }
    void memoryRuleCountsRealDepth()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, peak);
        const DecodedPicture taken = decodePictureData(bytes, {}, peak);
        QVERIFY2(taken.ok(), qPrintable(taken.error));
        QCOMPARE(taken.image.size(), QSize(400, 200));
        QCOMPARE(decodePictureData(bytes, {}, peak - 1).failure, DecodeFailure::TooLarge);
    }

    // SVGZ is unpacked under the memory rule, as the drawing's text and what Qt SVG
    // builds of it count: a small file that unpacks to far more is refused before it
    // has all been unpacked.
    void anSvgzThatUnpacksPastTheRuleIsRefused()
    {
        QByteArray text("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\">");
        text.append(QByteArray(qsizetype{4} << 20, ' ')).append("</svg>");
        QByteArray gzipped;
        QProcess gzip;
        gzip.start(QStringLiteral("gzip"), {QStringLiteral("-c")});
        QVERIFY(gzip.waitForStarted());
        gzip.write(text);
        gzip.closeWriteChannel();
        QVERIFY(gzip.waitForFinished());
        gzipped = gzip.readAllStandardOutput();
        QVERIFY(gzipped.size() < qsizetype{64} << 10);
        const qint64 limit = qint64{16} << 20;
        QCOMPARE(decodePictureData(gzipped, {}, limit).failure, DecodeFailure::TooLarge);
        const DecodedPicture taken = decodePictureData(gzipped, {}, 64 * limit);
        QVERIFY2(taken.ok(), qPrintable(taken.error));
        QCOMPARE(taken.image.size(), QSize(8, 8));
    }

    // In a show, what cannot be decoded is passed over and the show goes on.
    void theShowPassesOverThem()
    {
        QTemporaryDir dir;
        testing::FakeServices fakes;
        Session session(fakes.services(), dir.path());
        SlideListModel &list = session.slideList();
        QItemSelectionModel &selection = session.selection();
        PlaybackController &playback = session.playback();
        ImageWindow window(&session.decoding());
        playback.setDisplay(&window);
        const QString first = testing::writePicture(dir, "1-first.bmp", QSize(30, 20));
        const QString last = testing::writePicture(dir, "3-last.bmp", QSize(50, 40));
        QStringList paths{first, last};
        for (const char *name : {"2-a.jpg", "2-b.gif", "2-c.pcx"})
            paths.append(testing::writeFile(dir, QLatin1String(name),
                                            "\x0a\x05\x01\x08 not a picture at all"));
        list.addPaths(paths);
        PictureLoader &loader = window.viewer()->loader();
        playback.playForward();
        QTRY_COMPARE(window.viewer()->picturePath(), first);
        for (int i = 0; i < 3; ++i) {
            playback.timerTick();
            loader.pool()->waitForIdle();
            QCOMPARE(window.viewer()->picturePath(), first); // the earlier picture stays
            QVERIFY(selection.selectedIndexes().isEmpty());
        }
        playback.timerTick();
        QTRY_COMPARE(window.viewer()->picturePath(), last);
        QCOMPARE(window.size(), QSize(50, 40));
        QCOMPARE(playback.playState(), PlayState::Forward);
    }
};

QTEST_MAIN(DamagedPicturesTest)
#include "tst_damaged_pictures.moc"
