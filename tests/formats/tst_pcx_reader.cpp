// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/picture_decoder.h"
#include "support/test_support.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

using namespace vantaloop;

namespace {

// A PCX file built byte by byte, for the layouts no encoder at hand writes.
struct Pcx {
    // Each field writes one value of the PCX header. The defaults describe one 8-bit,
    // single-plane, run-length coded pixel.
    int version = 5;
    int encoding = 1;
    int bitsPerPixel = 8;
    int planes = 1;
    int xMin = 0, yMin = 0;
    int width = 1, height = 1;
    int bytesPerLine = -1; // the least the width needs when negative
    QList<QRgb> headerPalette;
    // Runs are coded across the whole of this stream, not line by line.
    QByteArray scanLines; // raw, one plane after another for each line
    QList<QRgb> trailingPalette;
    // The cut applies after run-length coding, so it counts coded bytes.
    int cutAfter = -1; // keep only this many bytes of pixel data

    // The default rounds up to whole bytes. Thirteen pixels at 1 bit take (13 + 7) / 8 = 2 bytes
    // per plane.
    int bpl() const { return bytesPerLine >= 0 ? bytesPerLine : (width * bitsPerPixel + 7) / 8; }

    // A byte with its top two bits set is a count of 1 to 63 for the byte that follows, so runs
    // stop at 63. Eight 7s become 0xC8 0x07.
    static QByteArray runLengthCoded(const QByteArray &raw)
    {
        QByteArray out;
        for (qsizetype i = 0; i < raw.size();) {
            qsizetype n = 1;
            while (i + n < raw.size() && raw[i + n] == raw[i] && n < 63)
                ++n;
            // A lone byte of 0xC0 or above would itself read as a count, so it is written as a run
            // of one.
            if (n > 1 || (uchar(raw[i]) & 0xC0) == 0xC0)
                out.append(char(0xC0 | n));
            out.append(raw[i]);
            i += n;
        }
        return out;
    }

    QByteArray bytes() const
    {
        // PCX headers are 128 bytes and hold little-endian 16-bit words.
        QByteArray h(128, '\0');
        const auto word = [&h](int at, int value) {
            h[at] = char(value & 0xff);
            h[at + 1] = char((value >> 8) & 0xff);
        };
        h[0] = 0x0A;
        h[1] = char(version);
        h[2] = char(encoding);
        h[3] = char(bitsPerPixel);
        word(4, xMin);
        word(6, yMin);
        // The window's right and bottom edges are inclusive, so width 1 at xMin 0 writes xMax 0.
        word(8, xMin + width - 1);
        word(10, yMin + height - 1);
        // The header holds room for 16 RGB triples from offset 16. Entries not given stay zero.
        for (int i = 0; i < headerPalette.size(); ++i) {
            h[16 + 3 * i] = char(qRed(headerPalette[i]));
            h[17 + 3 * i] = char(qGreen(headerPalette[i]));
            h[18 + 3 * i] = char(qBlue(headerPalette[i]));
        }
        h[65] = char(planes);
        word(66, bpl());
        QByteArray data = encoding == 1 ? runLengthCoded(scanLines) : scanLines;
        if (cutAfter >= 0)
            data.truncate(cutAfter);
        QByteArray file = h + data;
        // A 0x0C marker followed by 256 RGB triples forms the trailing palette. value() pads
        // missing entries with 0, which is black.
        if (!trailingPalette.isEmpty()) {
            file.append(char(0x0C));
            for (int i = 0; i < 256; ++i) {
                const QRgb c = trailingPalette.value(i);
                file.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
            }
        }
        return file;
    }
};

// Packs pixel indexes into one scan line of the given layout.
QByteArray packLine(const QList<int> &indexes, int bitsPerPixel, int planes, int bpl)
{
    // There is one line of bpl bytes for each plane, and the planes are laid end to end.
    QByteArray line(qsizetype(bpl) * planes, '\0');
    for (int x = 0; x < indexes.size(); ++x) {
        const int v = indexes[x];
        if (planes > 1) {
            for (int p = 0; p < planes; ++p) {
                // In planar layouts, bit p of the index goes into plane p, with the leftmost pixel
                // in each byte's high bit.
                if (v & (1 << p))
                    line[p * bpl + x / 8] = char(line[p * bpl + x / 8] | (0x80 >> (x % 8)));
            }
        } else if (bitsPerPixel == 8) {
            line[x] = char(v);
        } else {
            const int perByte = 8 / bitsPerPixel;
            // The first pixel of each byte takes the highest bits. At 2 bits per pixel, x = 1
            // lands at shift 8 − 2 × 2 = 4.
            const int shift = 8 - bitsPerPixel * (x % perByte + 1);
            line[x / perByte] = char(line[x / perByte] | (v << shift));
        }
    }
    return line;
}

QImage decodeBytes(const QByteArray &bytes, QString *error = nullptr)
{
    // QBuffer needs a non-const array to wrap, so the bytes are copied.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The reader picks its plugin by content, not by the file name.
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (error)
        *error = reader.errorString();
    return image;
}

QList<QRgb> pixels(const QImage &image)
{
    QList<QRgb> result;
    // Converting to ARGB32 lets images of any format compare pixel by pixel.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x)
            result.append(argb.pixel(x, y));
    }
    return result;
}

const QList<QRgb> ega = {0xff000000, 0xff0000aa, 0xff00aa00, 0xff00aaaa, 0xffaa0000, 0xffaa00aa,
                         0xffaa5500, 0xffaaaaaa, 0xff555555, 0xff5555ff, 0xff55ff55, 0xff55ffff,
                         0xffff5555, 0xffff55ff, 0xffffff55, 0xffffffff};

QList<QRgb> through(const QList<int> &indexes, const QList<QRgb> &table)
{
    QList<QRgb> result;
    for (int i : indexes)
        result.append(table.at(i));
    return result;
}

// A palette picture of the given layout: pixels holds the colour indexes row by row.
Pcx indexed(int bitsPerPixel, int planes, int width, const QList<int> &pixels,
            int bytesPerLine = -1)
{
    Pcx p;
    p.bitsPerPixel = bitsPerPixel;
    p.planes = planes;
    p.width = width;
    // The height follows from the number of indexes. A partial last row is dropped.
    p.height = int(pixels.size()) / width;
    p.bytesPerLine = bytesPerLine;
    for (int y = 0; y < p.height; ++y)
        p.scanLines +=
            packLine(pixels.mid(qsizetype(y) * width, width), bitsPerPixel, planes, p.bpl());
    return p;
}

} // namespace

// Registering the type lets Pcx values travel through QTest data columns.
Q_DECLARE_METATYPE(Pcx)

class PcxReaderTest : public QObject {
    Q_OBJECT

private slots:
    void matchesTheIndependentEncoder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("8 bits, 256-colour palette") << "pal256";
        QTest::newRow("8 bits x 3 planes") << "rgb24";
        QTest::newRow("8 bits x 4 planes, alpha") << "rgba32";
    }
    void matchesTheIndependentEncoder()
    {
        QFETCH(QString, name);
        const QString dir = QStringLiteral(VANTALOOP_FIXTURES "/pcx/");
        const DecodedPicture decoded = decodePicture(dir + name + ".pcx");
        QVERIFY2(decoded.ok(), qPrintable(decoded.error));
        // The PNG beside each fixture holds the pixels expected from the PCX.
        const QImage reference(dir + name + ".png");
        QVERIFY(!reference.isNull());
        QCOMPARE(decoded.image.size(), reference.size());
        QCOMPARE(pixels(decoded.image), pixels(reference));
    }

    void handBuiltLayouts_data()
    {
        QTest::addColumn<Pcx>("pcx");
        QTest::addColumn<QList<QRgb>>("expected");

        const QList<int> bits{1, 0, 0, 1, 1, 0, 1, 0, 0, 1, 1, 1, 0};
        // Thirteen pixels at one bit each need two bytes per line, which tests the padding bits
        // after the last pixel.
        QTest::newRow("1 bit, monochrome, 13 wide")
            << indexed(1, 1, 13, bits) << through(bits, {0xff000000, 0xffffffff});

        const QList<int> four{0, 1, 2, 3, 1, 3, 2, 1, 0, 0};
        // With an empty header palette, 2-bit pictures take the fixed four default colours.
        QTest::newRow("2 bits, default CGA colours")
            << indexed(2, 1, 5, four)
            << through(four, {0xff000000, 0xff55ffff, 0xffff55ff, 0xffffffff});
        const QList<QRgb> cga{0xff102030, 0xff405060, 0xff708090, 0xffa0b0c0};
        Pcx cgaHeader = indexed(2, 1, 5, four);
        cgaHeader.headerPalette = cga;
        QTest::newRow("2 bits, header colours") << cgaHeader << through(four, cga);

        QList<int> sixteen;
        for (int i = 0; i < 18; ++i)
            sixteen.append((i * 7) % 16);
        QList<QRgb> header;
        for (int i = 0; i < 16; ++i)
            header.append(qRgb(i * 16, 255 - i * 16, (i * 40) % 256));
        Pcx ega4 = indexed(1, 4, 9, sixteen);
        ega4.headerPalette = header;
        QTest::newRow("1 bit x 4 planes, header palette") << ega4 << through(sixteen, header);
        // Version 3 ignores the palette in its header and uses the standard EGA colours instead.
        Pcx version3 = ega4;
        version3.version = 3;
        QTest::newRow("1 bit x 4 planes, version 3 takes the EGA colours")
            << version3 << through(sixteen, ega);
        QList<int> eight;
        for (int i = 0; i < 10; ++i)
            eight.append((i * 3) % 8);
        Pcx ega3 = indexed(1, 3, 10, eight);
        ega3.headerPalette = header;
        QTest::newRow("1 bit x 3 planes") << ega3 << through(eight, header);
        // Nine pixels at 4 bits need (9 × 4 + 7) / 8 = 5 bytes, the least allowed. An all-zero
        // header palette falls back to EGA.
        QTest::newRow("4 bits, zero header takes the EGA colours")
            << indexed(4, 1, 9, sixteen, 5) << through(sixteen, ega);

        const QList<int> grey{0, 17, 128, 255, 3, 200};
        QList<QRgb> greys;
        for (int v : grey)
            greys.append(qRgb(v, v, v));
        QTest::newRow("8 bits without a palette marker: a grey ramp")
            << indexed(8, 1, 3, grey) << greys;
        QList<QRgb> palette;
        for (int i = 0; i < 256; ++i)
            palette.append(qRgb(255 - i, i, i / 2));
        // Five bytes per line for three 8-bit pixels leave two padding bytes. The origin offset
        // moves only the window, not the size.
        Pcx plain = indexed(8, 1, 3, grey, 5);
        plain.encoding = 0;
        plain.xMin = 100;
        plain.yMin = 40;
        plain.trailingPalette = palette;
        QTest::newRow("8 bits, not run-length coded, odd bytes per line, offset origin")
            << plain << through(grey, palette);
        Pcx alpha;
        alpha.planes = 4;
        alpha.width = 2;
        // The four planes are red, green, blue and alpha, two bytes each, one plane after another.
        alpha.scanLines = QByteArray("\x10\x20"
                                     "\x30\x40"
                                     "\x50\x60"
                                     "\xff\x80",
                                     8);
        QTest::newRow("8 bits x 4 planes")
            << alpha << QList<QRgb>{qRgba(0x10, 0x30, 0x50, 0xff), qRgba(0x20, 0x40, 0x60, 0x80)};
    }
    void handBuiltLayouts()
    {
        QFETCH(Pcx, pcx);
        QFETCH(QList<QRgb>, expected);
        QString error;
        const QImage image = decodeBytes(pcx.bytes(), &error);
        QVERIFY2(!image.isNull(), qPrintable(error));
        QCOMPARE(pixels(image), expected);
    }

    // Runs belong to one stream: a run may end in the next scan line.
    void runsCrossScanLines()
    {
        Pcx p;
        p.width = 4;
        p.height = 2;
        // Two 4-pixel lines of the same value code as one 8-byte run.
        p.scanLines = QByteArray(8, char(7));
        QCOMPARE(Pcx::runLengthCoded(p.scanLines), QByteArray("\xC8\x07", 2));
        QCOMPARE(pixels(decodeBytes(p.bytes())), QList<QRgb>(8, qRgb(7, 7, 7)));
    }

    void sizeAndFormatComeFromTheHeader()
    {
        Pcx p;
        p.planes = 3;
        p.width = 300;
        p.height = 200;
        // The reader must report size and format from the header alone, without needing the pixel
        // data.
        p.scanLines = QByteArray(10, '\0'); // far too little: the size must not need it
        QByteArray bytes = p.bytes();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setDecideFormatFromContent(true);
        QCOMPARE(reader.format(), QByteArray("pcx"));
        QCOMPARE(reader.size(), QSize(300, 200));
        // Three 8-bit planes read as RGB32.
        QCOMPARE(reader.imageFormat(), QImage::Format_RGB32);
    }

    void aPcxNamedJpgStillLoads()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("renamed.jpg"));
        // Copying gives a PCX file a .jpg name. Loading goes by content, so it still decodes at
        // the fixture's 13 × 7.
        QVERIFY(QFile::copy(QStringLiteral(VANTALOOP_FIXTURES "/pcx/rgb24.pcx"), path));
        const DecodedPicture decoded = decodePicture(path);
        QVERIFY2(decoded.ok(), qPrintable(decoded.error));
        QCOMPARE(decoded.image.size(), QSize(13, 7));
    }

    // Damaged files, each named after its fault: an error that says why, or what
    // could be read, never a crash or a read or write out of bounds.
    void damagedFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<DecodeFailure>("failure"); // None: decodes, lines missing are black
        Pcx ok;
        ok.width = 4;
        ok.height = 4;
        ok.scanLines = QByteArray(16, char(9));

        Pcx overrun = ok;
        // The extra runs come after all 16 pixels and must be ignored, not written beyond the
        // picture.
        QByteArray overrunBytes = overrun.bytes() + QByteArray("\xFF\x01\xFF\x01", 4);
        QTest::newRow("run-length overrun past the picture") << overrunBytes << DecodeFailure::None;
        Pcx truncated = ok;
        truncated.encoding = 0;
        // Raw data cut at 6 of its 16 bytes keeps the lines read, and the rest is black.
        truncated.cutAfter = 6;
        QTest::newRow("truncated data") << truncated.bytes() << DecodeFailure::None;
        // The header is followed by one literal and then a count byte with no value after it.
        QTest::newRow("run byte without its value")
            << QByteArray(ok.bytes().first(128) + "\x01\xC5") << DecodeFailure::None;
        Pcx narrow = ok;
        narrow.bytesPerLine = 3;
        QTest::newRow("bytes per line too small") << narrow.bytes() << DecodeFailure::Damaged;
        QByteArray noSize = ok.bytes();
        // Low bytes of 5 for xMin and 0 for xMax make the width negative.
        noSize[8] = 0; // Xmax below Xmin
        noSize[4] = 5;
        QTest::newRow("zero or negative size") << noSize << DecodeFailure::Damaged;
        QByteArray layout = ok.bytes();
        layout[3] = 3;
        QTest::newRow("unknown bits per pixel") << layout << DecodeFailure::Unsupported;
        QByteArray version = ok.bytes();
        version[1] = 9;
        QTest::newRow("unknown version: not a PCX file") << version << DecodeFailure::NotAPicture;
        QTest::newRow("shorter than its header") << ok.bytes().first(60) << DecodeFailure::Damaged;
    }
    void damagedFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(DecodeFailure, failure);
        QTemporaryDir dir;
        const DecodedPicture decoded =
            decodePicture(testing::writeFile(dir, QStringLiteral("damaged.pcx"), bytes));
        QCOMPARE(decoded.failure, failure);
        // A file that decodes, even in part, keeps its declared 4 × 4 size. Refused files give the
        // standard message for their failure.
        if (failure == DecodeFailure::None)
            QCOMPARE(decoded.image.size(), QSize(4, 4));
        else
            QCOMPARE(decoded.error, decodeFailed(failure).error);
    }

    void truncatedPictureKeepsTheLinesRead()
    {
        Pcx p;
        p.encoding = 0;
        p.width = 2;
        p.height = 3;
        p.scanLines = QByteArray("\x05\x05\x06\x06\x07\x07", 6);
        // Three raw bytes keep line one and the first pixel of line two. Everything after that is
        // black.
        p.cutAfter = 3;
        QCOMPARE(pixels(decodeBytes(p.bytes())),
                 (QList<QRgb>{qRgb(5, 5, 5), qRgb(5, 5, 5), qRgb(6, 6, 6), qRgb(0, 0, 0),
                              qRgb(0, 0, 0), qRgb(0, 0, 0)}));
    }

    // A small file that declares an enormous picture is refused, and at once.
    void decompressionBombIsRefusedQuickly()
    {
        Pcx bomb;
        bomb.planes = 3;
        bomb.width = 65535;
        bomb.height = 65535;
        // 65535 × 65535 pixels in three planes from 64 bytes of data must be refused on the
        // header's size before any allocation.
        bomb.scanLines = QByteArray(64, '\0');
        QTemporaryDir dir;
        const DecodedPicture decoded =
            decodePicture(testing::writeFile(dir, QStringLiteral("bomb.pcx"), bomb.bytes()));
        QCOMPARE(decoded.failure, DecodeFailure::TooLarge);
        QVERIFY2(decoded.error.contains(QStringLiteral("65535 × 65535")),
                 qPrintable(decoded.error));
    }
};

QTEST_GUILESS_MAIN(PcxReaderTest)
#include "tst_pcx_reader.moc"
