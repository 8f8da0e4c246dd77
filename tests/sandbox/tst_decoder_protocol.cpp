// SPDX-License-Identifier: GPL-3.0-or-later
// The messages between the program and a decoding helper: what one side writes the
// other reads back, and what no well-behaved side writes is refused.
#include "sandbox/decoder_protocol.h"
#include "support/fixtures.h"

#include <QColorSpace>
#include <QDir>
#include <QTest>
#include <QtEndian>

using namespace vantaloop;
using namespace vantaloop::sandbox;
using namespace vantaloop::testing;

namespace {

// Checks the byte messages between the program and a decoding helper: each request and reply that
// encodeRequest or encodeReply writes reads back equal through readRequest or readReply, and
// altered or foreign bytes read as std::nullopt. Refused replies start from one good encoded reply
// and change a single field, so each row fails for its one change alone. with32 makes these
// changes at the byte offsets below, which follow the order of the reply's fields. The last tests
// check that the fuzzing seeds are still read and how decodeSeconds grows with the file's size.
DecodeReply pictureReply(QSize size, QImage::Format format)
{
    DecodeReply reply;
    reply.naturalSize = size;
    reply.pixels = layoutOf(QImage(size, format));
    return reply;
}

// bytes with the 32-bit number at offset replaced.
QByteArray with32(QByteArray bytes, qsizetype offset, quint32 value)
{
    // bytes is taken by value, so the caller's message stays as it was; offset plus four must lie
    // inside bytes.
    qToLittleEndian(value, bytes.data() + offset);
    return bytes;
}

// Where the fields of an encoded reply start: magic, version, failure, natural size,
// animated, part, whole size, has pixels, then the pixels' size, bytes a line (64
// bits), format.
constexpr qsizetype FailureAt = 8;
// Magic and version take four bytes each (the version row writes at 4), so the failure sits at 8;
// after failure 4, natural size 8 and animated 1, the part starts at 21.
constexpr qsizetype PartAt = 8 + 4 + 8 + 1;
// 21 plus part 16, whole size 8 and the has-pixels byte 1 gives 46, where the pixels' size (width
// first) starts; the has-pixels byte is at 45.
constexpr qsizetype PixelsAt = 8 + 4 + 8 + 1 + 16 + 8 + 1;
// 46 plus the pixels' size 8 gives 54; the format follows the 64-bit bytes-a-line, at 62.
constexpr qsizetype BytesPerLineAt = PixelsAt + 8;

} // namespace

// QTest::addColumn needs these types registered with the meta-type system.
Q_DECLARE_METATYPE(vantaloop::sandbox::DecodeRequest)
Q_DECLARE_METATYPE(vantaloop::sandbox::DecodeReply)

class TestDecoderProtocol : public QObject {
    Q_OBJECT

private slots:
    void requestRoundTrip_data()
    {
        QTest::addColumn<DecodeRequest>("request");
        QTest::newRow("whole") << DecodeRequest{};
        // Fit, scale, shown place, then the limit in bytes: here 1 MiB.
        QTest::newRow("fitted at ratio 1.5") << DecodeRequest{QSize(1920, 1080), 1.5, {}, 1 << 20};
        QTest::newRow("part shown at a place") << DecodeRequest{
            {},
            2,
            ShownPlace::on(QRect(1920, 0, 1280, 1024), platform::ScreenPlace::BottomRight),
            DecodeLimitBytes};
        QTest::newRow("part shown at a kept corner")
            << DecodeRequest{{},
                             1,
                             ShownPlace::keptAt(QPoint(-30, 20), QRect(-1920, 0, 1920, 1200)),
                             DecodeLimitBytes};
    }
    void requestRoundTrip()
    {
        QFETCH(DecodeRequest, request);
        // Needs DecodeRequest's operator== to compare every field that is encoded.
        QCOMPARE(readRequest(encodeRequest(request)), request);
    }

    void replyRoundTrip_data()
    {
        QTest::addColumn<DecodeReply>("reply");
        DecodeReply tooLarge;
        tooLarge.failure = DecodeFailure::TooLarge;
        tooLarge.naturalSize = QSize(2000000000, 60000); // any size a file declares
        QTest::newRow("too large") << tooLarge;
        QTest::newRow("colour") << pictureReply(QSize(640, 480), QImage::Format_RGB32);
        QTest::newRow("grey, odd width") << pictureReply(QSize(3, 5), QImage::Format_Grayscale8);
        DecodeReply part = pictureReply(QSize(100, 50), QImage::Format_ARGB32_Premultiplied);
        part.part = QRect(10, 20, 100, 50);
        part.wholeSize = QSize(400, 300);
        // A part reply carries the whole picture's size as its natural size, not the part's.
        part.naturalSize = part.wholeSize;
        QTest::newRow("part") << part;
        DecodeReply indexed = pictureReply(QSize(9, 2), QImage::Format_Indexed8);
        // 256 colours: all that an 8-bit index can reach.
        indexed.pixels->colorTable = QList<QRgb>(256, qRgb(1, 2, 3));
        indexed.animated = true;
        QTest::newRow("indexed, moving") << indexed;
        DecodeReply tagged = pictureReply(QSize(2, 2), QImage::Format_RGB32);
        tagged.pixels->colourProfile = QColorSpace(QColorSpace::DisplayP3).iccProfile();
        QTest::newRow("tagged") << tagged;
    }
    void replyRoundTrip()
    {
        QFETCH(DecodeReply, reply);
        QCOMPARE(readReply(encodeReply(reply)), reply);
    }

    // What a helper gone wrong could send, refused whole.
    void refusedReplies_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = encodeReply(pictureReply(QSize(7, 3), QImage::Format_RGB32));
        // Guards the rows below: if good were refused, every row would pass for the wrong reason.
        QVERIFY(readReply(good));
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("cut short") << good.chopped(1);
        QTest::newRow("a byte more") << good + '\0';
        QTest::newRow("a request") << encodeRequest({});
        QTest::newRow("another version") << with32(good, 4, ProtocolVersion + 1);
        QTest::newRow("success said to fail")
            << with32(good, FailureAt, quint32(DecodeFailure::Damaged));
        QTest::newRow("unknown failure") << with32(good, FailureAt, 99);
        // A stop comes from the program's side, so no helper reply may carry it.
        QTest::newRow("a stop the helper cannot know of")
            << with32(good, FailureAt, quint32(DecodeFailure::Stopped));
        DecodeReply failed;
        failed.failure = DecodeFailure::Damaged;
        QByteArray withPixels = encodeReply(failed);
        withPixels.chop(1);
        // The failure reply loses its last byte, its has-pixels flag, and gains good's tail from
        // that flag on, set to 1, so a failure comes with good's pixels.
        QTest::newRow("failure with pixels")
            << withPixels + good.mid(PixelsAt - 1).replace(0, 1, "\1");
        // Seven RGB32 pixels need 28 bytes a line, so 24 is too short.
        QTest::newRow("rows shorter than their pixels") << with32(good, BytesPerLineAt, 24);
        // 30 covers 28 bytes but is not a multiple of four.
        QTest::newRow("rows off 32-bit boundaries") << with32(good, BytesPerLineAt, 30);
        QTest::newRow("no width") << with32(good, PixelsAt, 0);
        QTest::newRow("a side past every picture") << with32(good, PixelsAt, 1U << 30);
        // Found by fuzzing: the rectangle was made before its corner was refused.
        QTest::newRow("a part's corner past every picture") << with32(good, PartAt, 0x80000000U);
        // Format 0 is QImage::Format_Invalid.
        QTest::newRow("invalid format") << with32(good, BytesPerLineAt + 8, 0);
        QTest::newRow("format past Qt's") << with32(good, BytesPerLineAt + 8, 1000);
        DecodeReply outside = pictureReply(QSize(10, 10), QImage::Format_RGB32);
        // Columns 95 to 104 run past a whole 100 wide.
        outside.part = QRect(95, 0, 10, 10);
        outside.wholeSize = QSize(100, 100);
        QTest::newRow("part outside the whole") << encodeReply(outside);
        DecodeReply sized = pictureReply(QSize(10, 10), QImage::Format_RGB32);
        // A part 20 wide over pixels 10 wide.
        sized.part = QRect(0, 0, 20, 10);
        sized.wholeSize = QSize(100, 100);
        QTest::newRow("part not the pixels' size") << encodeReply(sized);
        DecodeReply wholeAlone = pictureReply(QSize(10, 10), QImage::Format_RGB32);
        wholeAlone.wholeSize = QSize(100, 100);
        QTest::newRow("whole size without a part") << encodeReply(wholeAlone);
        DecodeReply colours = pictureReply(QSize(2, 2), QImage::Format_RGB32);
        colours.pixels->colorTable = {qRgb(0, 0, 0)};
        QTest::newRow("colours for a picture without indexes") << encodeReply(colours);
        DecodeReply tooManyColours = pictureReply(QSize(2, 2), QImage::Format_Mono);
        // A 1-bit index reaches two colours, not three.
        tooManyColours.pixels->colorTable = QList<QRgb>(3, qRgb(0, 0, 0));
        QTest::newRow("more colours than indexes reach") << encodeReply(tooManyColours);
        DecodeReply profile = pictureReply(QSize(2, 2), QImage::Format_RGB32);
        // 64 KiB of profile bytes is past the limit the reader keeps.
        profile.pixels->colourProfile = QByteArray(qsizetype(64) * 1024, 'x');
        QTest::newRow("a profile past the limit") << encodeReply(profile);
        // Whatever good's length, adding MessageLimit bytes takes the message past it.
        QTest::newRow("longer than a message") << good + QByteArray(MessageLimit, '\0');
    }
    void refusedReplies()
    {
        QFETCH(QByteArray, bytes);
        QCOMPARE(readReply(bytes), std::nullopt);
    }

    void refusedRequests_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = encodeRequest({});
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("a reply") << encodeReply({});
        QTest::newRow("cut short") << good.chopped(1);
        QTest::newRow("a byte more") << good + '\0';
        // A fit with zero width leaves nothing to fit into.
        QTest::newRow("fit with no room") << encodeRequest({QSize(0, 10), 1, {}, DecodeLimitBytes});
        QTest::newRow("scale of nothing") << encodeRequest({{}, 0, {}, DecodeLimitBytes});
        QTest::newRow("scale not a number")
            << encodeRequest({{}, std::numeric_limits<qreal>::quiet_NaN(), {}, DecodeLimitBytes});
        // A limit of zero bytes allows no decode at all.
        QTest::newRow("no memory") << encodeRequest({{}, 1, {}, 0});
        DecodeRequest place{{}, 1, ShownPlace::keptAt(QPoint(), QRect(0, 0, 10, 10)), 1};
        QByteArray badPlace = encodeRequest(place);
        // At byte 49 of this encoded request the test writes the kind of place; 7 names none the
        // reader knows.
        qToLittleEndian(qint32(7), badPlace.data() + 8 + 8 + 8 + 8 + 1 + 16);
        QTest::newRow("unknown place") << badPlace;
    }
    void refusedRequests()
    {
        QFETCH(QByteArray, bytes);
        QCOMPARE(readRequest(bytes), std::nullopt);
    }

    // The fuzzing seeds, written by a script of their own, stay messages the readers take.
    void seedsRead()
    {
        const QDir seeds(fixture(QStringLiteral("sandbox")));
        for (const QString &name : seeds.entryList({QStringLiteral("*.bin")})) {
            const QByteArray bytes = bytesOf(seeds.filePath(name));
            // The seed's name picks its reader: names starting "request" go to readRequest, all
            // others to readReply.
            QVERIFY2(name.startsWith(QStringLiteral("request")) ? readRequest(bytes).has_value()
                                                                : readReply(bytes).has_value(),
                     qPrintable(name));
        }
    }

    void waitGrowsWithTheFile()
    {
        // The points agree with ten seconds plus one a mebibyte: 0 bytes gives 10, 24 MiB gives
        // 34, and the decode limit gives 120.
        QCOMPARE(decodeSeconds(0), 10);
        QCOMPARE(decodeSeconds(qint64(24) << 20), 34);
        QCOMPARE(decodeSeconds(DecodeLimitBytes), 120);
    }
};

// The protocol needs no windows, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestDecoderProtocol)
#include "tst_decoder_protocol.moc"
