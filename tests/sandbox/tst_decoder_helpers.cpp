// SPDX-License-Identifier: GPL-3.0-or-later
// The decoding helpers against the real vantaloop-decode --serve: every format decodes
// under the confinement as it does in the program, and a picture that crashes its
// decoder, never ends, wants too much memory, opens a file or a socket costs one
// picture, never the next, and leaves no helper behind.
#include "imaging/picture_decoder.h"
#include "imaging/picture_loader.h"
#include "sandbox/address_sanitizer.h"
#include "sandbox/decoder_helpers.h"
#include "support/damaged_pictures.h"
#include "support/drawings.h"
#include "support/fixtures.h"

#include <QColorSpace>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <csignal>
#include <memory>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace vantaloop;
using namespace vantaloop::testing;
using sandbox::DecoderHelpers;

Q_DECLARE_METATYPE(vantaloop::DecodeFailure)

namespace {

// The helpers this process has running: its children that run the decoding tool.
QList<qint64> runningHelpers()
{
    QList<qint64> helpers;
    const QString self = QString::number(::getpid());
    const QString tool = QFileInfo(QStringLiteral(VANTALOOP_DECODE_TOOL)).canonicalFilePath();
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile status(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        // pid (name) state ppid ...: the name may hold blanks, the rest follows its ')'.
        const QByteArray line = status.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.value(1) == self.toLatin1() &&
            QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() == tool)
            helpers.append(pid.toLongLong());
    }
    return helpers;
}

DecodedPicture decodeIn(DecoderHelpers &helpers, const QString &path, QSize fit = {},
                        const std::optional<ShownPlace> &shown = {})
{
    return helpers.decode(path, fit, 1, {}, shown);
}

} // namespace

class TestDecoderHelpers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The helpers' account of their confinement is logged as information.
        QLoggingCategory::setFilterRules(QStringLiteral("vantaloop.decoding.info=true"));
        // The pictures below that start "vantaloop-test:" act as broken decoders would.
        qputenv("VANTALOOP_DECODER_TEST_HOOKS", "1");
        QVERIFY(m_dir.isValid());
        m_good = m_dir.filePath(QStringLiteral("good.png"));
        QVERIFY(colourPicture().save(m_good));
    }

    // The helper says what it runs under; this kernel has Landlock (Debian 12's has).
    void confinementLogged()
    {
        QTest::ignoreMessage(QtInfoMsg,
                             QRegularExpression(QStringLiteral(
                                 "run confined: system calls filtered, file access refused by "
                                 "Landlock, (address space limited to \\d+ MiB|no address-space "
                                 "limit \\(sanitizer build\\))")));
        QVERIFY(decodeIn(helpers(), m_good).ok());
    }

    // Debian 12's dav1d crashes on this AVIF (found by fuzzing; the program's own
    // decoder uses libaom for that reason): forced through dav1d in the helper, it costs
    // the picture, and the next one decodes.
    void realDav1dCrash()
    {
        const QString path = m_dir.filePath(QStringLiteral("dav1d"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("vantaloop-test:dav1d:" +
                   bytesOf(fixture(QStringLiteral("heif/av1-sequence-header-crashes-dav1d.avif"))));
        file.close();
        DecoderHelpers own(QStringLiteral(VANTALOOP_DECODE_TOOL));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("ended with signal")));
        const DecodedPicture crashed = decodeIn(own, path);
        if (crashed.failure == DecodeFailure::Unsupported)
            QSKIP("libheif has no dav1d here");
        QCOMPARE(crashed.failure, DecodeFailure::DecoderStopped);
        QVERIFY(decodeIn(own, m_good).ok());
    }

    // Every fixture of every format: the same picture or the same failure as the
    // program's own decode, so the filter lets through all that decoding needs (a call
    // it refuses ends the helper, and the picture would fail).
    void everyFormatAsInProcess_data()
    {
        QTest::addColumn<QString>("path");
        QDirIterator files(QStringLiteral(VANTALOOP_FIXTURES), QDir::Files,
                           QDirIterator::Subdirectories);
        const QStringList skipped = {"dosattrib", "handover", "lists", "screens"};
        while (files.hasNext()) {
            const QString path = files.next();
            const QString folder = QFileInfo(path).dir().dirName();
            if (!skipped.contains(folder) && !path.endsWith(QStringLiteral(".sh")) &&
                !path.endsWith(QStringLiteral(".py")) && !path.endsWith(QStringLiteral(".md")))
                QTest::newRow(qPrintable(folder + '/' + QFileInfo(path).fileName())) << path;
        }
    }
    void everyFormatAsInProcess()
    {
        QFETCH(QString, path);
        const auto place = ShownPlace::on(QRect(0, 0, 40, 30), platform::ScreenPlace::Center);
        for (const auto &[fit, shown] : {std::pair<QSize, std::optional<ShownPlace>>{{}, {}},
                                         {QSize(17, 13), {}},
                                         {QSize(), place}}) {
            const DecodedPicture here = DecodingPool::inProcessDecode()(path, fit, 1, {}, shown);
            const DecodedPicture there = decodeIn(helpers(), path, fit, shown);
            QCOMPARE(there.failure, here.failure);
            QCOMPARE(there.error, here.error);
            QCOMPARE(there.naturalSize, here.naturalSize);
            QCOMPARE(there.animated, here.animated);
            QCOMPARE(there.part, here.part);
            QCOMPARE(there.wholeSize, here.wholeSize);
            QCOMPARE(there.source, here.source);
            QCOMPARE(there.image.format(), here.image.format());
            QCOMPARE(there.image.colorSpace(), here.image.colorSpace());
            QCOMPARE(there.image, here.image);
        }
    }

    // A drawing's text in the fonts the program draws it with (a font named, the default
    // family and size), as the decode in this process draws it, not as boxes; and the
    // helper, whose standard error is the program's, adds none of Qt's notes to it (a
    // session without a runtime folder).
    void drawingTextAsInProcess()
    {
        const QString path = m_dir.filePath(QStringLiteral("text.svg"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(testing::DrawingWithText);
        file.close();
        const DecodedPicture here = DecodingPool::inProcessDecode()(path, {}, 1, {}, {});
        QVERIFY(here.ok());
        QTemporaryFile errors;
        QVERIFY(errors.open());
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        qunsetenv("XDG_RUNTIME_DIR");
        const int standardError = ::dup(STDERR_FILENO);
        ::dup2(errors.handle(), STDERR_FILENO);
        DecodedPicture there;
        {
            DecoderHelpers own(QStringLiteral(VANTALOOP_DECODE_TOOL));
            there = decodeIn(own, path);
        }
        ::dup2(standardError, STDERR_FILENO);
        ::close(standardError);
        if (!runtime.isNull())
            qputenv("XDG_RUNTIME_DIR", runtime);
        QVERIFY(there.ok());
        QCOMPARE(there.image, here.image);
        QCOMPARE(errors.readAll(), QByteArray());
    }

    // A picture large enough that Qt scales it on threads of its own: those threads
    // start under the filter too.
    void largePictureOnQtsThreads()
    {
        const QString path = m_dir.filePath(QStringLiteral("large.jpg"));
        QImage large(3000, 2000, QImage::Format_RGB32);
        large.fill(qRgb(40, 90, 160));
        QVERIFY(large.save(path, "JPEG"));
        for (const QSize fit : {QSize(), QSize(640, 480), QSize(101, 67)}) {
            const DecodedPicture there = decodeIn(helpers(), path, fit);
            QVERIFY2(there.ok(), qPrintable(there.error));
            QCOMPARE(there.image, decodePicture(path, fit).image);
        }
    }

    // The damaged pictures fail in the helper as they do in the program, for the same
    // reason.
    void damagedAsInProcess()
    {
        for (const DamagedPicture &damaged : damagedPictures()) {
            const QString path = m_dir.filePath(QStringLiteral("damaged"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(damaged.bytes);
            file.close();
            const DecodedPicture here = decodePicture(path);
            const DecodedPicture there = decodeIn(helpers(), path);
            QVERIFY2(there.failure == here.failure && there.error == here.error, damaged.fault);
            QVERIFY2(there.image == here.image, damaged.fault);
        }
    }

    // The pixels come over without a copy: the picture lies in the shared memory.
    void pixelsAreMappedNotCopied()
    {
        DecodedPicture picture = decodeIn(helpers(), m_good);
        QVERIFY(picture.ok());
        const auto address = quintptr(picture.image.constBits());
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        bool shared = false;
        for (const QByteArray &line : maps.readAll().split('\n')) {
            const QList<QByteArray> range = line.split(' ').value(0).split('-');
            if (range.size() == 2 && range[0].toULongLong(nullptr, 16) <= address &&
                address < range[1].toULongLong(nullptr, 16))
                shared = line.contains("memfd:vantaloop-picture");
        }
        QVERIFY(shared);
        // The pool sets the ratio while it holds the only reference: the picture stays
        // where it is.
        QImage image = std::move(picture.image);
        image.setDevicePixelRatio(2);
        QCOMPARE(quintptr(image.constBits()), address);
    }

    // One helper serves one picture after another.
    void helperServesManyPictures()
    {
        const qsizetype before = runningHelpers().size();
        DecoderHelpers own(QStringLiteral(VANTALOOP_DECODE_TOOL));
        for (int i = 0; i < 5; ++i)
            QVERIFY(decodeIn(own, m_good).ok());
        QCOMPARE(runningHelpers().size(), before + 1);
    }

    // Each way a decoder can go wrong costs its picture, with the reason, and the next
    // picture decodes; no helper is left when the helpers go.
    void brokenDecoderCostsOnePicture_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<DecodeFailure>("failure");
        QTest::addColumn<QString>("ending"); // what the log says of the helper's end
        QTest::newRow("crash") << QByteArray("vantaloop-test:crash")
                               << DecodeFailure::DecoderStopped << QStringLiteral("signal 6");
        QTest::newRow("never ends") << QByteArray("vantaloop-test:hang")
                                    << DecodeFailure::DecoderTimedOut << QStringLiteral("signal 9");
        // The address-space limit turns the allocation down (none under AddressSanitizer,
        // whose shadow memory takes terabytes of address space: there the row is skipped).
        QTest::newRow("too much memory")
            << QByteArray("vantaloop-test:memory") << DecodeFailure::NoMemory << QString();
        // Refused by the filter and by Landlock: the decoder goes on without the file.
        QTest::newRow("opens a file")
            << QByteArray("vantaloop-test:open") << DecodeFailure::Damaged << QString();
        QTest::newRow("opens a socket")
            << QByteArray("vantaloop-test:socket") << DecodeFailure::DecoderStopped
            << QStringLiteral("signal 31 \\(SYS\\)");
    }
    void brokenDecoderCostsOnePicture()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(DecodeFailure, failure);
        QFETCH(QString, ending);
#ifdef VANTALOOP_ADDRESS_SANITIZER
        // No address-space limit: the allocation would be made, in real memory.
        if (failure == DecodeFailure::NoMemory)
            QSKIP("no address-space limit under AddressSanitizer");
#endif
        const QString path = m_dir.filePath(QStringLiteral("broken"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        const QList<qint64> before = runningHelpers();
        {
            // A second for a tiny file.
            DecoderHelpers own(QStringLiteral(VANTALOOP_DECODE_TOOL), 0.1);
            QVERIFY(decodeIn(own, m_good).ok());
            if (!ending.isEmpty())
                QTest::ignoreMessage(QtWarningMsg,
                                     QRegularExpression(QStringLiteral("ended with ") + ending));
            const DecodedPicture broken = decodeIn(own, path);
            QCOMPARE(broken.failure, failure);
            QCOMPARE(broken.error, decodeFailed(failure).error);
            QVERIFY(!broken.ok());
            const DecodedPicture next = decodeIn(own, m_good);
            QVERIFY(next.ok());
            QCOMPARE(next.image, decodePicture(m_good).image);
        }
        QCOMPARE(runningHelpers(), before);
    }

    // A stop ends the helper's work at once, whatever the decoder is doing, and the next
    // picture decodes.
    void stopEndsTheWork()
    {
        const QString path = m_dir.filePath(QStringLiteral("hang"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("vantaloop-test:hang");
        file.close();
        DecoderHelpers own(QStringLiteral(VANTALOOP_DECODE_TOOL));
        QVERIFY(decodeIn(own, m_good).ok());
        std::stop_source stop;
        std::jthread stopper([&stop] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            stop.request_stop();
        });
        QElapsedTimer clock;
        clock.start();
        const DecodedPicture stopped = own.decode(path, {}, 1, stop.get_token(), {});
        QCOMPARE(stopped.failure, DecodeFailure::Stopped);
        // Far less than the ten seconds the file would be given.
        QVERIFY(clock.elapsed() < 5000);
        QVERIFY(decodeIn(own, m_good).ok());
    }

    // A show of five pictures with one that crashes its decoder in the middle: the other
    // four are shown, the middle one is passed over with its reason.
    void poolPassesOverACrash()
    {
        QStringList paths;
        for (int i = 0; i < 5; ++i) {
            const QString path = m_dir.filePath(QStringLiteral("show-%1").arg(i));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(i == 2 ? QByteArray("vantaloop-test:crash") : bytesOf(m_good));
            file.close();
            paths.append(path);
        }
        auto helpers = std::make_shared<DecoderHelpers>(QStringLiteral(VANTALOOP_DECODE_TOOL));
        DecodingPool pool(64 << 20, nullptr, 2,
                          [helpers](const QString &path, QSize fit, qreal scale,
                                    const std::stop_token &stop,
                                    const std::optional<ShownPlace> &shown) {
                              return helpers->decode(path, fit, scale, stop, shown);
                          });
        PictureLoader loader(&pool);
        QSignalSpy loaded(&loader, &PictureLoader::loaded);
        QSignalSpy failed(&loader, &PictureLoader::failed);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("ended with signal 6")));
        for (const QString &path : paths) {
            const qsizetype before = loaded.size() + failed.size();
            loader.request(path, QSize(20, 20));
            QTRY_COMPARE_WITH_TIMEOUT(loaded.size() + failed.size(), before + 1, 20000);
        }
        QCOMPARE(loaded.size(), 4);
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().at(0).toString(), paths[2]);
        QCOMPARE(failed.first().at(1).toString(),
                 decodeFailed(DecodeFailure::DecoderStopped).error);
    }

    // A program killed outright leaves no helper: each follows its parent.
    void helpersEndWithTheProgram()
    {
        // The program: this test's binary again, in the role holdHelper plays.
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VANTALOOP_TEST_HOLD_HELPER"), m_good);
        program.setProcessEnvironment(environment);
        program.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(program.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(program.canReadLine(), 20000);
        const qint64 helper = program.readLine().trimmed().toLongLong();
        QVERIFY(helper > 0);
        program.kill(); // SIGKILL: no destructor runs
        QVERIFY(program.waitForFinished());
        // Gone, or ended and not yet waited for by whoever inherited it.
        const auto ended = [helper] {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(helper));
            if (!stat.open(QIODevice::ReadOnly))
                return true;
            const QByteArray line = stat.readAll();
            return line.mid(line.lastIndexOf(')') + 2).startsWith('Z');
        };
        QTRY_VERIFY_WITH_TIMEOUT(ended(), 10000);
    }

    void cleanupTestCase()
    {
        m_helpers.reset();
        QCOMPARE(runningHelpers(), QList<qint64>());
    }

private:
    DecoderHelpers &helpers()
    {
        if (!m_helpers)
            m_helpers = std::make_unique<DecoderHelpers>(QStringLiteral(VANTALOOP_DECODE_TOOL));
        return *m_helpers;
    }

    QTemporaryDir m_dir;
    QString m_good;
    std::unique_ptr<DecoderHelpers> m_helpers;
};

// The program helpersEndWithTheProgram kills: decodes the picture the environment names
// through a helper, says the helper's process id and waits to be killed.
int holdHelper(const QString &picture)
{
    DecoderHelpers helpers(QStringLiteral(VANTALOOP_DECODE_TOOL));
    const qint64 helper =
        decodeIn(helpers, picture).ok() ? runningHelpers().value(0, -1) : qint64(-1);
    std::printf("%lld\n", static_cast<long long>(helper));
    std::fflush(stdout);
    for (;;)
        ::pause();
}

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (const QString picture = qEnvironmentVariable("VANTALOOP_TEST_HOLD_HELPER");
        !picture.isEmpty())
        return holdHelper(picture);
    TestDecoderHelpers test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_decoder_helpers.moc"
