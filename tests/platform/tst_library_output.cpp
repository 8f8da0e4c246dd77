// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/picture_decoder.h"
#include "platform/library_output.h"
#include "support/fixtures.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <cstdio>
#include <thread>
#include <unistd.h>

using namespace vantaloop;

namespace {

// What reaches the standard error descriptor while it lives: the descriptor goes to a
// file, and back when taken.
class CapturedStandardError {
public:
    CapturedStandardError()
    {
        std::fflush(stderr);
        m_file.open();
        m_saved = ::dup(STDERR_FILENO);
        ::dup2(m_file.handle(), STDERR_FILENO);
    }
    ~CapturedStandardError() { restore(); }
    CapturedStandardError(const CapturedStandardError &) = delete;
    CapturedStandardError &operator=(const CapturedStandardError &) = delete;

    QByteArray take()
    {
        restore();
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

    QTemporaryFile m_file;
    int m_saved = -1;
};

QByteArray garbled(QByteArray bytes, qsizetype start, qsizetype step)
{
    for (qsizetype i = start; i < bytes.size(); i += step)
        bytes[i] = char(bytes[i] ^ 0xa5);
    return bytes;
}

// A JPEG XL photo of many groups (libjxl decodes them on its runner's threads), from
// cjxl; empty when it cannot be made.
QByteArray manyGroupsJxl(const QTemporaryDir &dir)
{
    QImage noise(1024, 768, QImage::Format_RGB32);
    quint32 state = 12345;
    for (int y = 0; y < noise.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            line[x] = 0xff000000u | (state >> 8);
        }
    }
    const QString png = dir.filePath(QStringLiteral("noise.png"));
    const QString jxl = dir.filePath(QStringLiteral("noise.jxl"));
    if (!noise.save(png))
        return {};
    QProcess cjxl;
    cjxl.start(QStringLiteral("cjxl"),
               {QStringLiteral("--quiet"), png, jxl, QStringLiteral("-d"), QStringLiteral("1")});
    if (!cjxl.waitForFinished(60000) || cjxl.exitCode() != 0)
        return {};
    return testing::bytesOf(jxl);
}

} // namespace

class LibraryOutputTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { platform::watchStandardError(); }

    // What a quiet thread writes is dropped, on any thread and nested; the rest goes
    // out whole and in order.
    void quietThreadsWriteNothing()
    {
        CapturedStandardError captured;
        std::fprintf(stderr, "before\n");
        std::thread([] {
            const platform::QuietThread quiet;
            std::fprintf(stderr, "dropped\n");
            {
                const platform::QuietThread inner;
                std::fputs("dropped too\n", stderr);
            }
            std::fprintf(stderr, "still dropped\n");
        }).join();
        {
            const platform::QuietThread quiet;
            std::fprintf(stderr, "dropped here\n");
        }
        std::fprintf(stderr, "after %d\n", 2);
        QCOMPARE(captured.take(), QByteArray("before\nafter 2\n"));
    }

    // A damaged JPEG XL is refused for its damage, and libjxl's trace of it (a line
    // for every step it went back through, on its own threads too) stays out.
    void damagedJpegXlLeavesNoTrace_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray small =
            testing::bytesOf(testing::fixture(QStringLiteral("jxl/lossy.jxl")));
        QTest::newRow("garbled") << garbled(small, 40, 7);
        QTest::newRow("cut off") << small.first(small.size() / 2);
        const QByteArray large = manyGroupsJxl(m_dir);
        QVERIFY(!large.isEmpty());
        QTest::newRow("garbled in its groups") << garbled(large, large.size() / 3, 97);
    }
    void damagedJpegXlLeavesNoTrace()
    {
        QFETCH(QByteArray, bytes);
        CapturedStandardError captured;
        const DecodedPicture decoded = decodePictureData(bytes);
        const QByteArray trace = captured.take();
        QCOMPARE(decoded.failure, DecodeFailure::Damaged);
        QCOMPARE(trace, QByteArray());
    }

    // The tool prints its own line and nothing of the library's.
    void theDecodeToolPrintsOnlyItsOwnLine()
    {
        QTemporaryDir dir;
        const QString damaged = dir.filePath(QStringLiteral("damaged.jxl"));
        QFile file(damaged);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            garbled(testing::bytesOf(testing::fixture(QStringLiteral("jxl/lossy.jxl"))), 40, 7));
        file.close();
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral(VANTALOOP_DECODE_TOOL),
                   {damaged, dir.filePath(QStringLiteral("out.png"))});
        QVERIFY(tool.waitForFinished(30000));
        QCOMPARE(tool.exitCode(), 1);
        QCOMPARE(
            QString::fromLocal8Bit(tool.readAllStandardError()),
            QStringLiteral("vantaloop-decode: %1: The picture file is damaged.\n").arg(damaged));
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(LibraryOutputTest)
#include "tst_library_output.moc"
