#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class DecodeToolTest : public QObject {
    Q_OBJECT

private:
    static int run(const QStringList &arguments, QByteArray *errors, QByteArray *output = nullptr)
    {
        QProcess tool;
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
        QVERIFY2(errors.contains("shorter than a PCX header"), errors.constData());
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
