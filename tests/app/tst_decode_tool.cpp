// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/picture_decoder.h"
#include "support/damaged_pictures.h"
#include "support/drawings.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class DecodeToolTest : public QObject {
    Q_OBJECT

private:
    static int run(const QStringList &arguments, QByteArray *errors, QByteArray *output = nullptr,
                   int mallocFill = 0)
    {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Where Qt has notes of its own to print: no runtime folder, no platform chosen.
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        // glibc fills what malloc hands out with this byte's complement, and what is
        // freed with the byte itself.
        if (mallocFill)
            environment.insert(QStringLiteral("MALLOC_PERTURB_"), QString::number(mallocFill));
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral(VANTALOOP_DECODE_TOOL), arguments);
        if (!tool.waitForFinished(30000))
            return -1;
        *errors = tool.readAllStandardError();
        if (output)
            *output = tool.readAllStandardOutput();
        return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    }

private slots:
    void writesThePictureAsPng()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("out.png"));
        QByteArray errors;
        QCOMPARE(run({QStringLiteral(VANTALOOP_FIXTURES "/pcx/rgb24.pcx"), out}, &errors), 0);
        const QImage written(out, "PNG");
        const QImage reference(QStringLiteral(VANTALOOP_FIXTURES "/pcx/rgb24.png"));
        QCOMPARE(written.size(), reference.size());
        for (int y = 0; y < reference.height(); ++y) {
            for (int x = 0; x < reference.width(); ++x)
                QCOMPARE(written.pixel(x, y), reference.pixel(x, y));
        }
    }

    void failureWritesNothingAndSaysWhy()
    {
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("bad.pcx"));
        QFile file(in);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("\x0a\x05\x01\x08", 4) + QByteArray(60, '\0'));
        file.close();
        const QString out = dir.filePath(QStringLiteral("out.png"));
        QByteArray errors;
        QCOMPARE(run({in, out}, &errors), 1);
        QVERIFY(!QFile::exists(out));
        QCOMPARE(errors,
                 "vantaloop-decode: " + in.toLocal8Bit() + ": The picture file is damaged.\n");
    }

    // A drawing's text comes out in the fonts the program draws it with (a font named,
    // the default family and size), not as boxes, and nothing of Qt's is printed.
    void drawingTextAsTheProgramShowsIt()
    {
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("text.svg"));
        QFile file(in);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(vantaloop::testing::DrawingWithText);
        file.close();
        const QString out = dir.filePath(QStringLiteral("out.png"));
        QByteArray errors;
        QCOMPARE(run({in, out}, &errors), 0);
        QCOMPARE(errors, QByteArray());
        const QImage written = QImage(out, "PNG").convertToFormat(QImage::Format_ARGB32);
        const vantaloop::DecodedPicture shown = vantaloop::decodePicture(in);
        QVERIFY(shown.ok());
        QVERIFY(written == shown.image.convertToFormat(QImage::Format_ARGB32));
    }

    // Every pixel comes from the file or from a rule, never from memory nobody wrote:
    // two decodes of each damaged picture, and of each sound picture of the formats
    // Qt's readers read (every layout the test pictures have), with different
    // allocator fill bytes give the same picture, or the same refusal. The fill
    // reaches what Qt's readers (PCX, XBM, PNG, TIFF, also for a picture embedded in a
    // drawing) and the libraries allocate too.
    void samePixelsWhateverTheMemoryHeld_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("shown");
        for (const vantaloop::testing::DamagedPicture &picture :
             vantaloop::testing::damagedPictures())
            QTest::newRow(picture.fault)
                << picture.bytes << (picture.failure == vantaloop::DecodeFailure::None);
        for (const char *folder : {"png", "tiff", "webp"}) {
            const QDir pictures(vantaloop::testing::fixture(QLatin1String(folder)));
            for (const QString &name : pictures.entryList(QDir::Files, QDir::Name)) {
                const QByteArray bytes = vantaloop::testing::bytesOf(pictures.filePath(name));
                QTest::newRow(qPrintable(QLatin1String(folder) + u'/' + name)) << bytes << true;
                // Qt SVG decodes an embedded picture through the same readers.
                QTest::newRow(qPrintable(QLatin1String(folder) + u'/' + name + " in svg"))
                    << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                  "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                                  "width=\"24\" height=\"16\"><image width=\"24\" "
                                  "height=\"16\" xlink:href=\"data:image/" +
                                  QByteArray(folder) + ";base64," + bytes.toBase64() + "\"/></svg>")
                    << true;
            }
        }
    }
    void samePixelsWhateverTheMemoryHeld()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, shown);
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("picture"));
        QFile file(in);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        QImage decoded[2];
        QByteArray errors[2];
        for (int i = 0; i < 2; ++i) {
            const QString out = dir.filePath(QStringLiteral("out%1.png").arg(i));
            QCOMPARE(run({in, out}, &errors[i], nullptr, i == 0 ? 0x55 : 0xaa), shown ? 0 : 1);
            decoded[i] = QImage(out, "PNG").convertToFormat(QImage::Format_ARGB32);
        }
        QCOMPARE(decoded[0].size(), decoded[1].size());
        QVERIFY(decoded[0] == decoded[1]);
        QCOMPARE(errors[0], errors[1]);
    }

    // Asking for help or the version succeeds and prints to standard output; a wrong
    // call prints the usage to standard error and fails.
    void usage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QByteArray>("errors");
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0
                                << QByteArray("usage: vantaloop-decode IN OUT.png") << QByteArray();
        QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << 0
                            << QByteArray("usage: vantaloop-decode IN OUT.png") << QByteArray();
        QTest::newRow("--version")
            << QStringList{QStringLiteral("--version")} << 0
            << QByteArray("vantaloop-decode " VANTALOOP_VERSION "\n") << QByteArray();
        QTest::newRow("no arguments") << QStringList{} << 2 << QByteArray()
                                      << QByteArray("usage: vantaloop-decode IN OUT.png");
        QTest::newRow("one file") << QStringList{QStringLiteral("in.pcx")} << 2 << QByteArray()
                                  << QByteArray("usage: vantaloop-decode IN OUT.png");
        QTest::newRow("three files")
            << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")} << 2
            << QByteArray() << QByteArray("usage: vantaloop-decode IN OUT.png");
    }

    void usage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QByteArray, output);
        QFETCH(QByteArray, errors);
        QByteArray printed;
        QByteArray complained;
        QCOMPARE(run(arguments, &complained, &printed), status);
        QVERIFY2(output.isEmpty() ? printed.isEmpty() : printed.startsWith(output),
                 printed.constData());
        QVERIFY2(errors.isEmpty() ? complained.isEmpty() : complained.startsWith(errors),
                 complained.constData());
    }
};

// A platform with fonts, as the program has: the decode in process is the reference.
QTEST_MAIN(DecodeToolTest)
#include "tst_decode_tool.moc"
