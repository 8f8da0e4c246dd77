// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/instance_channel.h"
#include "app/version.h"
#include "support/ordinary_user.h"
#include "support/private_bus.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QFutureWatcher>
#include <QImage>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vantaloop;
using Outcome = HandOverResult::Outcome;

namespace {

// Where the later starts of the tables stand.
const QString StartFolder = QStringLiteral("/home/u/Pictures");

HandOver startOf(const QStringList &arguments,
                 const QString &version = QLatin1String(VersionNumber))
{
    return {version, StartFolder, arguments};
}

// Hands start over on another thread, as a second program would, while this one serves.
HandOverResult handOverFromAside(const HandOver &start, const QString &channel)
{
    QFuture<HandOverResult> handing =
        QtConcurrent::run([start, channel] { return InstanceChannel::handOver(start, channel); });
    if (!QTest::qWaitFor([&] { return handing.isFinished(); }, 20000))
        return {};
    return handing.result();
}

bool handsOver(const HandOver &start, const QString &channel)
{
    return handOverFromAside(start, channel).outcome == Outcome::Taken;
}

// A running program's channel, in a folder of the test's, and what it was handed.
struct Running {
    QTemporaryDir dir;
    QString channel = dir.filePath("channel");
    InstanceChannel program;
    QSignalSpy taken{&program, &InstanceChannel::handedOver};
    bool listening = program.listen(channel);
};

// A folder "channels" in dir with the given mode, and the path of a channel in it.
QString channelIn(const QTemporaryDir &dir, mode_t mode)
{
    const QString folder = dir.filePath(QStringLiteral("channels"));
    QDir().mkdir(folder);
    ::chmod(QFile::encodeName(folder).constData(), mode);
    return QDir(folder).filePath(QStringLiteral("channel"));
}

// What this process holds open: its descriptors.
qsizetype openDescriptors()
{
    return QDir(QStringLiteral("/proc/self/fd"))
        .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
        .size();
}

// Another program listening on a channel, answering every connection that writes
// anything with answer (a program of another version, or one that is not ours at all).
class OtherProgram {
public:
    OtherProgram(const QString &channel, const QByteArray &answer)
    {
        m_server.listen(channel);
        QObject::connect(&m_server, &QLocalServer::newConnection, &m_server, [this, answer] {
            while (QLocalSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, answer] {
                    m_heard += socket->readAll();
                    socket->write(answer);
                    socket->disconnectFromServer();
                });
            }
        });
    }
    bool listening() const { return m_server.isListening(); }
    QByteArray heard() const { return m_heard; }

private:
    QLocalServer m_server;
    QByteArray m_heard;
};

// Exit status of child once it ends while this process goes on serving; -1 when it did
// not end within 20 seconds.
int statusOf(pid_t child)
{
    int status = -1;
    if (!QTest::qWaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 20000)) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The two ends another user's program might be, written with the system's own calls as
// such a program would (these run in a child process, where Qt is no longer safe).
// Listens on path, and answers "taken" to whatever comes: 0 when something came, 1 when
// the connection closed before a byte, 2 when nobody came.
int listenAndTakeAnything(const QByteArray &path)
{
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()) + 1);
    if (::bind(server, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(server, 4) != 0)
        return 3;
    pollfd waiting{server, POLLIN, 0};
    if (::poll(&waiting, 1, 20000) != 1)
        return 2;
    const int peer = ::accept(server, nullptr, nullptr);
    pollfd reading{peer, POLLIN, 0};
    char byte = 0;
    if (::poll(&reading, 1, 10000) != 1)
        return 2;
    if (::read(peer, &byte, 1) != 1)
        return 1;
    return ::send(peer, "T", 1, MSG_NOSIGNAL) == 1 ? 0 : 1;
}

// Connects to path and writes frame: 0 when the answer is "taken", 1 when the channel
// closes without it, 2 when nothing comes, 3 when the channel cannot be reached.
int handOverBytes(const QByteArray &path, const QByteArray &frame)
{
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()) + 1);
    if (::connect(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        return 3;
    if (::send(socket, frame.constData(), size_t(frame.size()), MSG_NOSIGNAL) != frame.size())
        return 1;
    pollfd reading{socket, POLLIN, 0};
    char answer = 0;
    if (::poll(&reading, 1, 10000) != 1)
        return 2;
    return ::read(socket, &answer, 1) == 1 && answer == 'T' ? 0 : 1;
}

// The real program's surroundings: a bus of its own, a home, a private runtime folder
// and three small pictures, in a folder of the test's.
struct Surroundings {
    testing::PrivateBus bus;
    QTemporaryDir dir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();

    Surroundings()
    {
        QDir(dir.path()).mkpath("runtime");
        QFile::setPermissions(dir.filePath("runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        for (const char *name : {"a.png", "b.png", "c.png"}) {
            QImage picture(4, 4, QImage::Format_RGB32);
            picture.fill(Qt::darkCyan);
            picture.save(dir.filePath(name));
        }
        environment.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
        environment.insert("XDG_RUNTIME_DIR", dir.filePath("runtime"));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("HOME", dir.path());
        environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        environment.remove("XDG_CACHE_HOME");
    }
    // The channel the program makes on the offscreen platform.
    QString channel() const
    {
        return InstanceChannel::channelOf(dir.filePath("runtime"),
                                          InstanceChannel::displayOf("offscreen", {}, {}));
    }
    // Starts the program with arguments, in the test's folder.
    void start(QProcess &program, const QStringList &arguments) const
    {
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(dir.path());
        program.start(QStringLiteral(VANTALOOP_PROGRAM), arguments);
    }
    // Runs a later start to its end, while this process goes on serving.
    bool run(QProcess &program, const QStringList &arguments) const
    {
        start(program, arguments);
        return program.waitForStarted() &&
               QTest::qWaitFor([&] { return program.state() == QProcess::NotRunning; }, 20000);
    }
};

// Ends a program the test started when the test ends.
auto ending(QProcess &program)
{
    return qScopeGuard([&program] {
        program.kill();
        program.waitForFinished();
    });
}

// One of the show's choices as the running program tells it on the bus.
QVariant showChoice(const QDBusConnection &client, const QString &name)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.mpris.MediaPlayer2.vantaloop"),
        QStringLiteral("/org/mpris/MediaPlayer2"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    message << QStringLiteral("org.vantaloop.Show") << name;
    const QDBusMessage reply = client.call(message, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().first().value<QDBusVariant>().variant();
}

// An X server of the test's own; its display, empty until it runs.
class XServer {
public:
    XServer()
    {
        // -displayfd: the server takes a free number and says it once it is ready.
        m_server.start(QStringLiteral("Xvfb"),
                       {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "640x480x24"});
        if (m_server.waitForStarted() &&
            QTest::qWaitFor([this] { return m_server.canReadLine(); }, 20000))
            m_display = u':' + QString::fromLatin1(m_server.readLine()).trimmed();
    }
    ~XServer()
    {
        m_server.kill();
        m_server.waitForFinished();
    }
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;
    QString display() const { return m_display; }

private:
    QProcess m_server;
    QString m_display;
};

// Later starts, one for each option and each way of writing it.
QList<std::pair<const char *, QStringList>> carriedStarts()
{
    return {
        {"nothing", {}},
        {"pictures, relative and full", {"a.jpg", "../Bilder/ü ß.png", "/pics/b.png"}},
        {"a list alone", {"/lists/show.vvv"}},
        {"--play", {"--play", "a.jpg"}},
        {"--time", {"--time", "65", "a.jpg"}},
        {"--time=", {"--time=1"}},
        {"--position", {"--position", "upper-left"}},
        {"--position=", {"--position=BOTTOM-RIGHT"}},
        {"--presenter", {"--presenter"}},
        {"--shuffle", {"--shuffle", "folder"}},
        {"--captions", {"--captions"}},
        {"--watch", {"--watch"}},
        {"--at-end", {"--at-end", "stop"}},
        {"--at-end=", {"--at-end=restart"}},
        {"--transition", {"--transition", "black"}},
        {"--transition=", {"--transition=crossfade"}},
        {"--transition-time", {"--transition-time", "1.5"}},
        {"--screen", {"--screen", "2"}},
        {"--screen=", {"--screen=HDMI-1"}},
        {"all at once",
         {"--captions", "--transition", "black", "--shuffle", "--at-end", "stop", "--watch",
          "--transition-time=0.1", "--play", "--time", "7", "--position", "center", "--presenter",
          "--screen", "1", "f"}},
        {"-- and a name like an option", {"--", "--captions", "-"}},
    };
}

} // namespace

class SecondStartTest : public QObject {
    Q_OBJECT

private slots:
    // Every option a start can name reaches the running program as that program's own
    // start would read it, through the channel itself.
    void everyOptionIsCarried_data()
    {
        QTest::addColumn<QStringList>("arguments");
        for (const auto &[name, arguments] : carriedStarts())
            QTest::newRow(name) << arguments;
    }
    void everyOptionIsCarried()
    {
        QFETCH(QStringList, arguments);
        const CommandLine own = parseCommandLine(arguments, StartFolder);
        QCOMPARE(int(own.action), int(CommandLine::Action::Run));
        Running running;
        QVERIFY(running.listening);
        QVERIFY(handsOver(startOf(arguments), running.channel));
        QTRY_COMPARE(running.taken.size(), 1);
        QVERIFY(running.taken.first().at(0).value<CommandLine>() == own);
    }

    // Each option the help names is in a row above, so a later option is checked too.
    void theTableNamesEveryOption()
    {
        // --help and --version end a start before it could hand anything over.
        QSet<QString> carried{QStringLiteral("--help"), QStringLiteral("--version")};
        for (const auto &start : carriedStarts()) {
            for (const QString &argument : start.second)
                carried.insert(argument.section(u'=', 0, 0));
        }
        const QRegularExpression option(QStringLiteral("--[a-z-]+"));
        for (auto match = option.globalMatch(usageText()); match.hasNext();) {
            const QString named = match.next().captured();
            QVERIFY2(carried.contains(named), qPrintable(named));
        }
    }

    // The layout on the channel, by hand: its README describes it, and the fuzz target
    // starts from these files.
    void handWrittenHandOvers()
    {
        QFile file(QStringLiteral(VANTALOOP_FIXTURES "/handover/play-two-pictures.bin"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const std::optional<HandOver> start = decodeHandOver(file.readAll());
        QVERIFY(start);
        QCOMPARE(start->version, QStringLiteral("1.0"));
        QCOMPARE(start->folder, QStringLiteral("/home/u"));
        QCOMPARE(start->arguments,
                 (QStringList{"--play", "--time", "10", "--position", "upper-left", "--presenter",
                              "--captions", "--transition=black", "Pictures/a.jpg",
                              QStringLiteral("/home/u/Bilder/ü ß.png")}));
        QFile bare(QStringLiteral(VANTALOOP_FIXTURES "/handover/nothing-named.bin"));
        QVERIFY(bare.open(QIODevice::ReadOnly));
        QCOMPARE(encodeHandOver({QStringLiteral("1.0"), QStringLiteral("/"), {}}), bare.readAll());
    }

    // Bytes that are not a hand-over are refused, whatever they are.
    void notAHandOver_data()
    {
        const QByteArray good = encodeHandOver(startOf({"--play", "/a.jpg"}));
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("cut short") << good.left(good.size() - 1);
        QTest::newRow("cut in the version") << good.left(10);
        QTest::newRow("with more after") << good + 'x';
        QByteArray other = good;
        other[0] = 'X';
        QTest::newRow("another's magic") << other;
        QTest::newRow("text") << QByteArray("--play /a.jpg");
        QByteArray odd = good;
        odd[7] = 5; // the version's length: not a whole number of UTF-16 letters
        QTest::newRow("half a letter") << odd;
        QByteArray count = encodeHandOver(startOf({}));
        count.chop(4); // no arguments, said as many
        count += QByteArray("\x7f\xff\xff\xff", 4);
        QTest::newRow("more arguments than bytes") << count;
        QFile older(QStringLiteral(VANTALOOP_FIXTURES "/handover/older-layout.bin"));
        older.open(QIODevice::ReadOnly);
        QTest::newRow("the older layout") << older.readAll();
    }
    void notAHandOver()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!decodeHandOver(bytes));
    }

    // A later start hands over and hears that it was taken, again and again.
    void aLaterStartHandsOver()
    {
        Running running;
        QVERIFY(running.listening);
        QVERIFY(handsOver(startOf({"--play", "--time", "9", "b.png"}), running.channel));
        QTRY_COMPARE(running.taken.size(), 1);
        const auto got = running.taken.first().at(0).value<CommandLine>();
        QCOMPARE(got.paths, QStringList{QDir::toNativeSeparators(StartFolder + "/b.png")});
        QCOMPARE(got.play, true);
        QCOMPARE(got.seconds, 9);
        QVERIFY(handsOver(startOf({}), running.channel));
        QTRY_COMPARE(running.taken.size(), 2);
    }

    // Two versions on one channel: neither takes the other's start, and the later start
    // learns which version runs.
    void anotherVersionSaysSo()
    {
        Running running;
        QVERIFY(running.listening);
        const HandOverResult newer = handOverFromAside(startOf({"a.jpg"}, "9.9"), running.channel);
        QCOMPARE(int(newer.outcome), int(Outcome::OtherVersion));
        QCOMPARE(newer.version, QLatin1String(VersionNumber));

        // The layout before versions were said: answered the same way.
        QFile older(QStringLiteral(VANTALOOP_FIXTURES "/handover/older-layout.bin"));
        QVERIFY(older.open(QIODevice::ReadOnly));
        QLocalSocket socket;
        socket.connectToServer(running.channel);
        QVERIFY(socket.waitForConnected(5000));
        socket.write(framed(older.readAll()));
        QTRY_COMPARE(socket.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(socket.readAll(), 'V' + QByteArray(VersionNumber));
        QCOMPARE(running.taken.size(), 0);

        // A running program of another version, as this start hears it.
        QTemporaryDir otherDir;
        const QString otherChannel = otherDir.filePath("channel");
        OtherProgram other(otherChannel, "V2.5\x01");
        QVERIFY(other.listening());
        const HandOverResult older2 = handOverFromAside(startOf({"a.jpg"}), otherChannel);
        QCOMPARE(int(older2.outcome), int(Outcome::OtherVersion));
        QCOMPARE(older2.version, QStringLiteral("2.5"));
    }

    // Nobody listens: the start runs on its own, at once.
    void nobodyListens()
    {
        QTemporaryDir dir;
        QCOMPARE(int(InstanceChannel::handOver(startOf({}), dir.filePath("channel"), 2000).outcome),
                 int(Outcome::NotTaken));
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
        QVERIFY(handsOver(startOf({}), channel));
    }

    // Whatever else is written to the channel, or nothing, or half a hand-over, is
    // dropped unanswered (what says nothing after a few seconds), and the channel still
    // serves.
    void strangersAreDropped_data()
    {
        const QByteArray whole = framed(encodeHandOver(startOf({"/a.jpg"})));
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not a hand-over") << framed("hello");
        QTest::newRow("a claim too large") << QByteArray("\x7f\xff\xff\xff", 4) + "x";
        QTest::newRow("a help to print") << framed(encodeHandOver(startOf({"--help"})));
        QTest::newRow("a wrong option") << framed(encodeHandOver(startOf({"--time", "99"})));
        QTest::newRow("silent") << QByteArray();
        QTest::newRow("half a size") << whole.left(2);
        QTest::newRow("cut in the hand-over") << whole.left(whole.size() - 3);
    }
    void strangersAreDropped()
    {
        QFETCH(QByteArray, bytes);
        Running running;
        QVERIFY(running.listening);
        QLocalSocket stranger;
        stranger.connectToServer(running.channel);
        QVERIFY(stranger.waitForConnected(5000));
        stranger.write(bytes);
        QTRY_COMPARE_WITH_TIMEOUT(stranger.state(), QLocalSocket::UnconnectedState,
                                  4 * InstanceChannel::IdleMs);
        QCOMPARE(stranger.bytesAvailable(), 0);
        QVERIFY(handsOver(startOf({"/a.jpg"}), running.channel));
        QTRY_COMPARE(running.taken.size(), 1);
    }

    // Hundreds of connections that say nothing hold no more than a few descriptors, and
    // a real start is taken among them.
    void manyIdleConnections()
    {
        Running running;
        QVERIFY(running.listening);
        const qsizetype before = openDescriptors();
        std::vector<std::unique_ptr<QLocalSocket>> idle;
        for (int i = 0; i < 200; ++i) {
            idle.push_back(std::make_unique<QLocalSocket>());
            idle.back()->connectToServer(running.channel);
        }
        // Settled: each is connected, or was refused or dropped to make room.
        QTRY_VERIFY(std::all_of(idle.begin(), idle.end(), [](const auto &socket) {
            return socket->state() == QLocalSocket::ConnectedState ||
                   socket->state() == QLocalSocket::UnconnectedState;
        }));
        // This process's descriptors: its own open connections, and the program's.
        const auto open = std::count_if(idle.begin(), idle.end(), [](const auto &socket) {
            return socket->state() != QLocalSocket::UnconnectedState;
        });
        const qsizetype held = openDescriptors() - before - open;
        QVERIFY2(held <= InstanceChannel::MaxHeld + 4, qPrintable(QString::number(held)));
        QVERIFY(handsOver(startOf({"/a.jpg"}), running.channel));
        QTRY_COMPARE(running.taken.size(), 1);
    }

    // The channel lies in a folder no other user could have made or entered; otherwise
    // it is neither listened on nor handed over to, whoever listens there.
    void onlyAPrivateFolderServes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("nobodyOwns");
        QTest::newRow("others may enter (0755)") << 0755 << false;
        QTest::newRow("others may write (0777)") << 0777 << false;
        QTest::newRow("another user's (0700)") << 0700 << true;
    }
    void onlyAPrivateFolderServes()
    {
        QFETCH(int, mode);
        QFETCH(bool, nobodyOwns);
        if (nobodyOwns && ::geteuid() != 0)
            QSKIP("only root can give a folder to another user");
        QTemporaryDir dir;
        const QString channel = channelIn(dir, mode_t(mode));
        if (nobodyOwns)
            QCOMPARE(::chown(QFile::encodeName(QFileInfo(channel).path()).constData(),
                             testing::OrdinaryUser, testing::OrdinaryUser),
                     0);
        InstanceChannel running;
        QVERIFY(!running.listen(channel));
        QVERIFY(!QFile::exists(channel));
        OtherProgram other(channel, "T");
        QVERIFY(other.listening());
        QCOMPARE(int(handOverFromAside(startOf({"/home/u/private/a.jpg"}), channel).outcome),
                 int(Outcome::NotTaken));
        QCOMPARE(other.heard(), QByteArray());
    }

    // Where the system says who is at the other end, a start hands nothing to another
    // user's program, and the running program takes nothing from one, even where the
    // folder would let them meet (here made so by root).
    void anotherUsersProgramIsRefused()
    {
        if (::geteuid() != 0)
            QSKIP("only root can run a program as another user");
        // Another user listens where this user's channel is.
        {
            QTemporaryDir dir;
            const QString channel = channelIn(dir, 0777);
            ::chmod(QFile::encodeName(dir.path()).constData(), 0711);
            const pid_t listener = testing::startAsOtherUser(
                [path = QFile::encodeName(channel)] { return listenAndTakeAnything(path); });
            QVERIFY(listener > 0);
            QTRY_VERIFY(QFile::exists(channel));
            ::chmod(QFile::encodeName(QFileInfo(channel).path()).constData(), 0700);
            QCOMPARE(int(InstanceChannel::handOver(startOf({"/root/a.jpg"}), channel).outcome),
                     int(Outcome::NotTaken));
            QCOMPARE(statusOf(listener), 1); // it heard nothing
        }
        // Another user's start reaches this user's channel.
        {
            Running running;
            QVERIFY(running.listening);
            ::chmod(QFile::encodeName(running.dir.path()).constData(), 0711);
            ::chmod(QFile::encodeName(running.channel).constData(), 0777);
            const pid_t stranger = testing::startAsOtherUser(
                [path = QFile::encodeName(running.channel),
                 frame = framed(encodeHandOver(startOf({"/tmp/a.jpg"})))] {
                    return handOverBytes(path, frame);
                });
            QVERIFY(stranger > 0);
            QCOMPARE(statusOf(stranger), 1); // closed unanswered
            QCoreApplication::processEvents();
            QCOMPARE(running.taken.size(), 0);
        }
    }

    // One channel per display: the screens of one X server are one display, another X
    // server or Wayland display has its own.
    void oneChannelPerDisplay_data()
    {
        QTest::addColumn<QStringList>("one"); // platform, DISPLAY, WAYLAND_DISPLAY
        QTest::addColumn<QStringList>("other");
        QTest::addColumn<bool>("same");
        QTest::newRow(":0 and :0.0")
            << QStringList{"xcb", ":0", ""} << QStringList{"xcb", ":0.0", ""} << true;
        QTest::newRow(":1.1 and unix:1")
            << QStringList{"xcb", ":1.1", ""} << QStringList{"xcb", "unix:1", ""} << true;
        QTest::newRow("X11 with Wayland beside") << QStringList{"xcb", ":0", "wayland-0"}
                                                 << QStringList{"xcb", ":0", "wayland-1"} << true;
        QTest::newRow(":0 and :1")
            << QStringList{"xcb", ":0", ""} << QStringList{"xcb", ":1", ""} << false;
        QTest::newRow("another host")
            << QStringList{"xcb", "far:0", ""} << QStringList{"xcb", ":0", ""} << false;
        QTest::newRow("wayland-0 and wayland-1")
            << QStringList{"wayland", ":0", "wayland-0"}
            << QStringList{"wayland", ":0", "wayland-1"} << false;
        QTest::newRow("Wayland's own default")
            << QStringList{"wayland", "", ""} << QStringList{"wayland-egl", "", "wayland-0"}
            << true;
        QTest::newRow("X11 and Wayland") << QStringList{"xcb", ":0", "wayland-0"}
                                         << QStringList{"wayland", ":0", "wayland-0"} << false;
        QTest::newRow("no display")
            << QStringList{"offscreen", ":0", ""} << QStringList{"xcb", ":0", ""} << false;
    }
    void oneChannelPerDisplay()
    {
        QFETCH(QStringList, one);
        QFETCH(QStringList, other);
        QFETCH(bool, same);
        const QString folder = QStringLiteral("/run/user/1000");
        const QString first =
            InstanceChannel::channelOf(folder, InstanceChannel::displayOf(one[0], one[1], one[2]));
        const QString second = InstanceChannel::channelOf(
            folder, InstanceChannel::displayOf(other[0], other[1], other[2]));
        QCOMPARE(first == second, same);
        QCOMPARE(QFileInfo(first).path(), folder);
    }

    // Two real programs: the second hands its pictures and --play to the first and ends
    // with 0; the first plays them, as playerctl sees on its bus. A third start's show
    // options hold in the first for this run, as its bus tells, and are not kept; its
    // screen, by number, is the first program's screen of that number.
    void twoPrograms()
    {
        Surroundings s;
        QVERIFY2(s.bus.error().isEmpty(), qPrintable(s.bus.error()));
        s.environment.insert("QT_QPA_PLATFORM", "offscreen:configfile=" VANTALOOP_FIXTURES
                                                "/screens/two_screens.json");
        QProcess first;
        s.start(first, {"--time", "30", "a.png"});
        QVERIFY(first.waitForStarted());
        const auto stopFirst = ending(first);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(s.channel()), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(s.bus.playerctl({"metadata", "--format", "{{title}}"}).output,
                                  QStringLiteral("a.png"), 20000);
        QCOMPARE(s.bus.playerctl({"status"}).output, QStringLiteral("Stopped"));

        QProcess second;
        QVERIFY(s.run(second, {"--play", "c.png", "b.png"}));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(s.bus.playerctl({"status"}).output, QStringLiteral("Playing"),
                                  20000);
        QCOMPARE(s.bus.playerctl({"metadata", "--format", "{{title}}"}).output,
                 QStringLiteral("c.png"));
        QCOMPARE(s.bus.playerctl({"metadata", "--format", "{{xesam:trackNumber}}"}).output,
                 QStringLiteral("2"));

        const QDBusConnection client = s.bus.connect(QStringLiteral("reader"));
        QCOMPARE(showChoice(client, "Captions"), QVariant(false));
        QCOMPARE(showChoice(client, "Shuffle"), QVariant(false));
        QCOMPARE(showChoice(client, "Transition"), QVariant(QStringLiteral("none")));
        QCOMPARE(showChoice(client, "Screen"), QVariant(QString()));
        QProcess third;
        QVERIFY(
            s.run(third, {"--captions", "--shuffle", "--transition", "black", "--screen", "2"}));
        QCOMPARE(third.exitCode(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(showChoice(client, "Captions"), QVariant(true), 20000);
        QCOMPARE(showChoice(client, "Shuffle"), QVariant(true));
        QCOMPARE(showChoice(client, "Transition"), QVariant(QStringLiteral("black")));
        QCOMPARE(showChoice(client, "Screen"), QVariant(QStringLiteral("RIGHT")));
        QFile kept(s.dir.filePath("config/Vantaloop.conf"));
        QVERIFY(!kept.open(QIODevice::ReadOnly) || !kept.readAll().contains("shuffle"));
        QCOMPARE(first.state(), QProcess::Running);
    }

    // A later start of another version says so and ends with 1; the running program is
    // left as it is.
    void aStartOfAnotherVersion()
    {
        Surroundings s;
        OtherProgram other(s.channel(), "V0.9");
        QVERIFY(other.listening());
        QProcess later;
        QVERIFY(s.run(later, {"--captions", "a.png"}));
        QCOMPARE(later.exitStatus(), QProcess::NormalExit);
        QCOMPARE(later.exitCode(), 1);
        QCOMPARE(QString::fromLocal8Bit(later.readAllStandardError()),
                 QStringLiteral("vantaloop: Vantaloop 0.9 is running on this display, and "
                                "this is Vantaloop %1: nothing was handed over to it. End it, "
                                "then start this one again.\n")
                     .arg(QLatin1String(VersionNumber)));
        QVERIFY(decodeHandOver(other.heard().mid(4)));
    }

    // Without a runtime folder (su, runuser) the channel lies in a private folder of the
    // user's cache, never in a shared one, and a later start still hands over.
    void withoutARuntimeFolder()
    {
        Surroundings s;
        s.environment.remove("XDG_RUNTIME_DIR");
        const QString folder = s.dir.filePath(".cache/Vantaloop/channels");
        const QString channel =
            InstanceChannel::channelOf(folder, InstanceChannel::displayOf("offscreen", {}, {}));
        QProcess first;
        s.start(first, {});
        QVERIFY(first.waitForStarted());
        const auto stopFirst = ending(first);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(channel), 20000);
        QCOMPARE(QFileInfo(folder).permissions() &
                     ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcess second;
        QVERIFY(s.run(second, {"b.png"}));
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);
    }

    // A start on another X display opens there, with a channel of its own; a start on
    // the first display, named with its screen, hands over to the program there.
    void anotherDisplayOpensThere()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            QSKIP("Xvfb is not installed");
        Surroundings s;
        XServer one;
        XServer other;
        QVERIFY(!one.display().isEmpty() && !other.display().isEmpty());
        s.environment.insert("QT_QPA_PLATFORM", "xcb");
        const auto channelOn = [&s](const QString &display) {
            return InstanceChannel::channelOf(s.dir.filePath("runtime"),
                                              InstanceChannel::displayOf("xcb", display, {}));
        };

        QProcess first;
        s.environment.insert("DISPLAY", one.display());
        s.start(first, {});
        QVERIFY(first.waitForStarted());
        const auto stopFirst = ending(first);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(channelOn(one.display())), 20000);

        QProcess second;
        s.environment.insert("DISPLAY", other.display());
        s.start(second, {"a.png"});
        QVERIFY(second.waitForStarted());
        const auto stopSecond = ending(second);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(channelOn(other.display())), 20000);
        const QStringList channels =
            QDir(s.dir.filePath("runtime"))
                .entryList({QStringLiteral("vantaloop-*.channel")}, QDir::System);
        QCOMPARE(channels.size(), 2);
        QCOMPARE(second.state(), QProcess::Running);

        QProcess third;
        s.environment.insert("DISPLAY", one.display() + ".0");
        QVERIFY(s.run(third, {"b.png"}));
        QCOMPARE(third.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);
        QCOMPARE(second.state(), QProcess::Running);
    }
};

QTEST_GUILESS_MAIN(SecondStartTest)
#include "tst_second_start.moc"
