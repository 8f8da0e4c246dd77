// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/bmp_writer.h"
#include "support/gif_writer.h"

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
        if (mallocFill) {
            // glibc fills what malloc hands out with this byte's complement, and what
            // is freed with the byte itself.
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("MALLOC_PERTURB_"), QString::number(mallocFill));
            tool.setProcessEnvironment(environment);
        }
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
        QVERIFY2(errors.contains("The picture file is damaged."), errors.constData());
    }

    // Every pixel comes from the file or from a rule, never from memory nobody wrote:
    // two decodes with different allocator fill bytes give the same picture.
    void samePixelsWhateverTheMemoryHeld_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        using vantaloop::testing::GifBlock;
        vantaloop::testing::GifPicture gif{
            QSize(16, 16), {qRgb(0, 0, 0), qRgb(0, 128, 0)}, 1, -1, {}};
        gif.blocks = {
            GifBlock{QRect(4, 4, 2, 2), QByteArray(4, '\1'), {qRgb(255, 0, 0), qRgb(0, 0, 255)}}};
        QTest::newRow("gif first image smaller than the canvas, its own palette")
            << vantaloop::testing::encodeGif(gif);
        QFile rgb24(QStringLiteral(VANTALOOP_FIXTURES "/bmp/rgb24.bmp"));
        QVERIFY(rgb24.open(QIODevice::ReadOnly));
        const QByteArray bmp = rgb24.readAll();
        QTest::newRow("bmp truncated") << bmp.first(bmp.size() / 2);
        using vantaloop::testing::bitmap;
        const QByteArray twoColours =
            vantaloop::testing::colours({qRgb(255, 0, 0), qRgb(255, 255, 255)});
        QTest::newRow("bmp run-length code moving past pixels")
            << bitmap(24, 16, 8, 1, twoColours,
                      QByteArray("\x00\x02\x05\x03\x04\x01\x00\x00\x04\x01\x00\x01", 12), 2);
        QTest::newRow("bmp run-length data cut off")
            << bitmap(24, 16, 8, 1, twoColours, QByteArray("\x04\x01", 2), 2);
        QByteArray indexes;
        for (int i = 0; i < 64 * 64; ++i)
            indexes.append(char(i % 256));
        QTest::newRow("bmp OS/2 with a short palette") << bitmap(
            64, 64, 8, 0, vantaloop::testing::colours({qRgb(0, 0, 255), qRgb(255, 255, 255)}, 3),
            indexes, 0, true);
    }
    void samePixelsWhateverTheMemoryHeld()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("picture"));
        QFile file(in);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        QImage decoded[2];
        for (int i = 0; i < 2; ++i) {
            const QString out = dir.filePath(QStringLiteral("out%1.png").arg(i));
            QByteArray errors;
            QCOMPARE(run({in, out}, &errors, nullptr, i == 0 ? 0x55 : 0xaa), 0);
            decoded[i] = QImage(out, "PNG").convertToFormat(QImage::Format_ARGB32);
        }
        QCOMPARE(decoded[0].size(), decoded[1].size());
        QVERIFY(decoded[0] == decoded[1]);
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

QTEST_GUILESS_MAIN(DecodeToolTest)
#include "tst_decode_tool.moc"
