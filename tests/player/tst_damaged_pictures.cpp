// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/image_viewer.h"
#include "player/image_window.h"
#include "player/picture_decoder.h"
#include "player/playback_controller.h"
#include "setup/slide_list_model.h"
#include "support/test_support.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QItemSelectionModel>
#include <QTest>

using namespace vantaloop;

namespace {

// Serialises the image into memory in the named format, through a write-only buffer over bytes.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage colourPicture()
{
    QImage image(64, 48, QImage::Format_RGB32);
    // Every pixel differs from its neighbours; x * 4 peaks at 252 and y * 5 at 235, so no channel
    // passes 255, and the product is taken modulo 256.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) % 256));
    }
    return image;
}

// A 1 × 1 GIF: two-colour table, its one pixel coded with the given index.
QByteArray gif(quint16 width, quint16 height, char lzwData)
{
    // The signature, then width and height; with the three bytes after them and the six-byte
    // table, 19 bytes come before the ',' separator, so first(20) in the truncated row stops just
    // after it.
    QByteArray g("GIF89a");
    // Writes a 16-bit value low byte first.
    const auto word = [&g](quint16 v) {
        g.append(char(v & 0xff)).append(char(v >> 8));
    };
    word(width);
    word(height);
    g.append("\x80\x00\x00", 3);
    // Two RGB triples, white then black.
    g.append("\xff\xff\xff\x00\x00\x00", 6);
    g.append(",");
    // The image sits at 0,0 with the same width and height as the screen words above.
    word(0);
    word(0);
    word(width);
    word(height);
    g.append(char(0));
    // The given byte is the only one that varies between rows; ';' ends the file.
    g.append("\x02\x02", 2).append(lzwData).append("\x01\x00;", 3);
    return g;
}

// bytes is taken by value, so the caller's copy is untouched; replacing with.size() bytes by as
// many keeps the length.
QByteArray patched(QByteArray bytes, qsizetype at, const QByteArray &with)
{
    bytes.replace(at, with.size(), with);
    return bytes;
}

} // namespace

class DamagedPicturesTest : public QObject {
    Q_OBJECT

private slots:
    // Each file is named after its fault. None may crash or be misread past its
    // end; an impossible size must be refused.
    void damagedFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("mustFail");

        const QByteArray jpeg = encoded(colourPicture(), "JPEG");
        // Offset of the first 0xffc0 marker; the size patches below are placed relative to it.
        const qsizetype sof = jpeg.indexOf("\xff\xc0");
        // In rows where mustFail is false, the picture may decode in part or fail; either is
        // accepted as long as nothing crashes.
        QTest::newRow("jpeg truncated") << jpeg.first(jpeg.size() / 2) << false;
        // Four 0xff bytes five past the marker give a size far beyond any limit, and it must be
        // refused.
        QTest::newRow("jpeg impossible size")
            << patched(jpeg, sof + 5, QByteArray("\xff\xff\xff\xff", 4)) << true;
        QTest::newRow("jpeg garbage after the start")
            << QByteArray("\xff\xd8\xff\xe0 garbage") << true;

        const QByteArray bmp = encoded(colourPicture(), "BMP");
        QTest::newRow("bmp truncated") << bmp.first(bmp.size() / 3) << false;
        // Eight bytes at offset 18 overwrite the stored width and height with huge values.
        QTest::newRow("bmp impossible size")
            << patched(bmp, 18, QByteArray("\xff\xff\xff\x7f\xff\xff\xff\x7f", 8)) << true;
        QImage indexed(16, 16, QImage::Format_Indexed8);
        indexed.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        indexed.fill(200); // indexes far past the two colours
        QTest::newRow("bmp palette index out of range") << encoded(indexed, "BMP") << false;

        QTest::newRow("gif palette index out of range") << gif(1, 1, '\x5c') << false;
        QTest::newRow("gif truncated") << gif(1, 1, '\x44').first(20) << true;
        // 65535 is the largest value a 16-bit size word can hold.
        QTest::newRow("gif impossible size") << gif(65535, 65535, '\x44') << true;

        // The XBM text ends in the middle of the array, so fewer bits are given than 16 × 16
        // needs.
        QTest::newRow("xbm truncated") << QByteArray("#define a_width 16\n#define a_height 16\n"
                                                     "static char a_bits[] = { 0x00, 0xff,")
                                       << false;
        QTest::newRow("xbm impossible size")
            << QByteArray("#define a_width 99999999\n#define a_height 99999999\n"
                          "static char a_bits[] = { 0x00 };")
            << true;
    }
    void damagedFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, mustFail);
        QTemporaryDir dir;
        const DecodedPicture decoded =
            decodePicture(testing::writeFile(dir, QStringLiteral("damaged"), bytes));
        if (mustFail)
            QVERIFY(!decoded.ok());
        // Any failure, required or not, must carry a non-empty reason.
        if (!decoded.ok())
            QVERIFY(!decoded.error.isEmpty());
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
        // JPEG sizes are big-endian, so each patched 0x7fff reads as 32767, the text the reason
        // must contain.
        QTest::newRow("jpeg too large")
            << patched(jpeg, sof + 5, QByteArray("\x7f\xff\x7f\xff", 4)) << DecodeFailure::TooLarge
            << QStringLiteral("32767 × 32767");
        QTest::newRow("gif too large") << gif(65535, 65535, '\x44') << DecodeFailure::TooLarge
                                       << QStringLiteral("65535 × 65535");
        const QByteArray bmp = encoded(colourPicture(), "BMP");
        // Read little-endian, 0x0000ffff for both width and height gives 65535 × 65535.
        QTest::newRow("bmp too large")
            << patched(bmp, 18, QByteArray("\xff\xff\0\0\xff\xff\0\0", 8))
            << DecodeFailure::TooLarge << QStringLiteral("65535 × 65535");
        // A bare 128-byte PCX header: signature 0x0a, version 5, run-length coding, 8 bits a
        // pixel.
        QByteArray pcx(128, '\0');
        pcx[0] = 0x0a;
        pcx[1] = 5;
        pcx[2] = 1;
        pcx[3] = 8;
        // Bytes 8 to 11 hold the last column and row; 0xfffe is 65534 and counting starts at zero,
        // so the size is 65534 + 1 = 65535 each way.
        pcx.replace(8, 4, QByteArray("\xfe\xff\xfe\xff", 4));
        // Three planes of 0xffff bytes a line.
        pcx[65] = 3;
        pcx.replace(66, 2, QByteArray("\xff\xff", 2));
        QTest::newRow("pcx too large")
            << pcx << DecodeFailure::TooLarge << QStringLiteral("65535 × 65535");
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
        // With no size given, the text must match the kind's standard reason exactly, so no
        // library text slips through.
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
        QImage grey(400, 200, QImage::Format_Grayscale8);
        grey.fill(90);
        const QByteArray jpeg = encoded(grey, "JPEG");
        // The peak for the JPEG is its file once plus 400 × 200 pixels at one byte each.
        QTest::newRow("grey jpeg") << jpeg << qint64(jpeg.size() + 400 * 200);
        QByteArray pcx(128, '\0');
        pcx[0] = 0x0a;
        pcx[1] = 5;
        pcx[3] = 8;
        pcx.replace(8, 4, QByteArray("\x8f\x01\xc7\x00", 4)); // 400 × 200
        // One plane of 0x0190 = 400 bytes a line, followed by 80000 pixel bytes after the 128-byte
        // header.
        pcx[65] = 1;
        pcx.replace(66, 2, QByteArray("\x90\x01", 2));
        pcx += QByteArray(400 * 200, char(90));
        // The PCX file counts twice, plus the same 80000 pixel bytes.
        QTest::newRow("8-bit pcx") << pcx << qint64(2 * pcx.size() + 400 * 200);
    }
    void memoryRuleCountsRealDepth()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, peak);
        // The third argument is the byte limit; at exactly the counted peak the picture must be
        // taken.
        const DecodedPicture taken = decodePictureData(bytes, {}, peak);
        QVERIFY2(taken.ok(), qPrintable(taken.error));
        QCOMPARE(taken.image.size(), QSize(400, 200));
        // One byte less must be refused, so the count is exact, rounded neither up nor down.
        QCOMPARE(decodePictureData(bytes, {}, peak - 1).failure, DecodeFailure::TooLarge);
    }

    // In a show, what cannot be decoded is passed over and the show goes on.
    void theShowPassesOverThem()
    {
        QTemporaryDir dir;
        SlideListModel list;
        QItemSelectionModel selection(&list);
        PlaybackController playback(&list, &selection);
        ImageWindow window;
        playback.setDisplay(&window);
        const QString first = testing::writePicture(dir, "1-first.bmp", QSize(30, 20));
        const QString last = testing::writePicture(dir, "3-last.bmp", QSize(50, 40));
        QStringList paths{first, last};
        // Three files with the same undecodable bytes under JPEG, GIF and PCX names, named to fall
        // between the two good ones.
        for (const char *name : {"2-a.jpg", "2-b.gif", "2-c.pcx"})
            paths.append(testing::writeFile(dir, QLatin1String(name),
                                            "\x0a\x05\x01\x08 not a picture at all"));
        list.addPaths(paths);
        PictureLoader &loader = window.viewer()->loader();
        playback.playForward();
        // Loading is asynchronous, so QTRY waits for the first picture to arrive.
        QTRY_COMPARE(window.viewer()->picturePath(), first);
        for (int i = 0; i < 3; ++i) {
            // Each tick steps onto one damaged file; waitForIdle lets its decode finish before the
            // check.
            playback.timerTick();
            loader.waitForIdle();
            QCOMPARE(window.viewer()->picturePath(), first); // the earlier picture stays
            // No slide is selected while a damaged one is passed over.
            QVERIFY(selection.selectedIndexes().isEmpty());
        }
        playback.timerTick();
        QTRY_COMPARE(window.viewer()->picturePath(), last);
        // The auto-sized window takes the last picture's 50 × 40, and the show keeps playing
        // forward.
        QCOMPARE(window.size(), QSize(50, 40));
        QCOMPARE(playback.playState(), PlayState::Forward);
    }
};

QTEST_MAIN(DamagedPicturesTest)
#include "tst_damaged_pictures.moc"
