// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/instance_channel.h"
#include "support/private_bus.h"

#include <QFutureWatcher>
#include <QImage>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent>

using namespace vantaloop;

namespace {

CommandLine lineOf(const QStringList &paths, bool play, int seconds, int position)
{
    CommandLine line;
    line.paths = paths;
    line.play = play;
    line.seconds = seconds;
    line.position = position;
    return line;
}

// Hands line over on another thread, as a second program would, while this one serves.
bool handOverFromAside(const CommandLine &line, const QString &channel)
{
    QFuture<bool> handing =
        QtConcurrent::run([line, channel] { return InstanceChannel::handOver(line, channel); });
    if (!QTest::qWaitFor([&] { return handing.isFinished(); }, 20000))
        return false;
    return handing.result();
}

} // namespace

class SecondStartTest : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<CommandLine>("line");
        QTest::newRow("nothing") << CommandLine{};
        QTest::newRow("paths, play, time and place")
            << lineOf({"/pics/a.jpg", "/pics/ü ß.png"}, true, 65, 4);
        QTest::newRow("a list alone") << lineOf({"/lists/show.vvv"}, false, 0, -1);
        CommandLine presenter = lineOf({"/pics/a.jpg"}, true, 0, -1);
        presenter.presenter = true;
        QTest::newRow("the presenter view") << presenter;
    }
    void roundTrip()
    {
        QFETCH(CommandLine, line);
        const std::optional<CommandLine> back = decodeHandOver(encodeHandOver(line));
        QVERIFY(back);
        QCOMPARE(back->paths, line.paths);
        QCOMPARE(back->play, line.play);
        QCOMPARE(back->seconds, line.seconds);
        QCOMPARE(back->position, line.position);
        QCOMPARE(back->presenter, line.presenter);
    }

    // Bytes that are not a hand-over are refused, whatever they are.
    void notAHandOver_data()
    {
        const QByteArray good = encodeHandOver(lineOf({"/a.jpg"}, true, 5, 2));
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("cut short") << good.left(good.size() - 1);
        QTest::newRow("cut in the paths") << good.left(10);
        QTest::newRow("with more after") << good + 'x';
        QByteArray other = good;
        other[0] = 'X';
        QTest::newRow("another's magic") << other;
        QTest::newRow("text") << QByteArray("--play /a.jpg");
        QByteArray flag = good;
        flag[flag.size() - 10] = 2;
        QTest::newRow("a flag neither 0 nor 1") << flag;
        QByteArray presenter = good;
        presenter[presenter.size() - 1] = 2;
        QTest::newRow("a presenter flag neither 0 nor 1") << presenter;
    }
    void notAHandOver()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!decodeHandOver(bytes));
    }

    // The hand-over written by hand as its README describes it reads as that.
    void handWrittenHandOvers()
    {
        QFile file(QStringLiteral(VANTALOOP_FIXTURES "/handover/play-two-pictures.bin"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const std::optional<CommandLine> line = decodeHandOver(file.readAll());
        QVERIFY(line);
        QCOMPARE(line->paths,
                 (QStringList{"/home/u/Pictures/a.jpg", QStringLiteral("/home/u/Bilder/ü ß.png")}));
        QCOMPARE(line->play, true);
        QCOMPARE(line->seconds, 10);
        QCOMPARE(line->position, 0);
        QCOMPARE(line->presenter, true);
        QFile bare(QStringLiteral(VANTALOOP_FIXTURES "/handover/nothing-named.bin"));
        QVERIFY(bare.open(QIODevice::ReadOnly));
        const QByteArray bytes = bare.readAll();
        QCOMPARE(encodeHandOver(CommandLine{}), bytes);
    }

    // A later start hands over and hears that it was taken.
    void aLaterStartHandsOver()
    {
        QTemporaryDir dir;
        const QString channel = dir.filePath("channel");
        InstanceChannel running;
        QVERIFY(running.listen(channel));
        QSignalSpy taken(&running, &InstanceChannel::handedOver);
        const CommandLine line = lineOf({"/pics/b.png"}, true, 9, 0);
        QVERIFY(handOverFromAside(line, channel));
        QTRY_COMPARE(taken.size(), 1);
        const auto got = taken.first().at(0).value<CommandLine>();
        QCOMPARE(got.paths, line.paths);
        QCOMPARE(got.play, true);
        QCOMPARE(got.seconds, 9);
        // A second hand-over on the same channel is taken too.
        QVERIFY(handOverFromAside(CommandLine{}, channel));
        QTRY_COMPARE(taken.size(), 2);
    }

    // Nobody listens: the start runs on its own, at once.
    void nobodyListens()
    {
        QTemporaryDir dir;
        QVERIFY(!InstanceChannel::handOver(CommandLine{}, dir.filePath("channel"), 2000));
    }

    // A channel left behind by a program that crashed is taken over; one that a living
    // program listens on is not.
    void leftBehindAndLiving()
    {
        QTemporaryDir dir;
        const QString channel = dir.filePath("channel");
        QFile left(channel);
        QVERIFY(left.open(QIODevice::WriteOnly));
        left.close();
        InstanceChannel running;
        QVERIFY(running.listen(channel));
        InstanceChannel second;
        QVERIFY(!second.listen(channel));
        QVERIFY(handOverFromAside(CommandLine{}, channel));
    }

    // Whatever else is written to the channel is dropped, and the channel still serves.
    void strangersAreDropped_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not a hand-over") << framed("hello");
        QTest::newRow("a claim too large") << QByteArray("\x7f\xff\xff\xff", 4) + "x";
    }
    void strangersAreDropped()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString channel = dir.filePath("channel");
        InstanceChannel running;
        QVERIFY(running.listen(channel));
        QSignalSpy taken(&running, &InstanceChannel::handedOver);
        QLocalSocket stranger;
        stranger.connectToServer(channel);
        QVERIFY(stranger.waitForConnected(5000));
        stranger.write(bytes);
        QTRY_COMPARE(stranger.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(stranger.bytesAvailable(), 0);
        QVERIFY(handOverFromAside(lineOf({"/a.jpg"}, false, 0, -1), channel));
        QTRY_COMPARE(taken.size(), 1);
    }

    // Two real programs: the second hands its pictures and --play to the first and ends
    // with 0; the first plays them, as playerctl sees on its bus.
    void twoPrograms()
    {
        testing::PrivateBus bus;
        QVERIFY2(bus.error().isEmpty(), qPrintable(bus.error()));
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("runtime");
        QFile::setPermissions(dir.filePath("runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        for (const char *name : {"a.png", "b.png", "c.png"}) {
            QImage picture(4, 4, QImage::Format_RGB32);
            picture.fill(Qt::darkCyan);
            QVERIFY(picture.save(dir.filePath(name)));
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
        environment.insert("XDG_RUNTIME_DIR", dir.filePath("runtime"));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("HOME", dir.path());

        QProcess first;
        first.setProcessEnvironment(environment);
        first.setWorkingDirectory(dir.path());
        first.start(QStringLiteral(VANTALOOP_PROGRAM), {"--time", "30", "a.png"});
        QVERIFY(first.waitForStarted());
        const auto stopFirst = qScopeGuard([&] {
            first.kill();
            first.waitForFinished();
        });
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath("runtime/vantaloop.channel")), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(bus.playerctl({"metadata", "--format", "{{title}}"}).output,
                                  QStringLiteral("a.png"), 20000);
        QCOMPARE(bus.playerctl({"status"}).output, QStringLiteral("Stopped"));

        QProcess second;
        second.setProcessEnvironment(environment);
        second.setWorkingDirectory(dir.path());
        second.start(QStringLiteral(VANTALOOP_PROGRAM), {"--play", "c.png", "b.png"});
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);

        QTRY_COMPARE_WITH_TIMEOUT(bus.playerctl({"status"}).output, QStringLiteral("Playing"),
                                  20000);
        QCOMPARE(bus.playerctl({"metadata", "--format", "{{title}}"}).output,
                 QStringLiteral("c.png"));
        QCOMPARE(bus.playerctl({"metadata", "--format", "{{xesam:trackNumber}}"}).output,
                 QStringLiteral("2"));
        QCOMPARE(first.state(), QProcess::Running);
    }
};

QTEST_GUILESS_MAIN(SecondStartTest)
#include "tst_second_start.moc"
