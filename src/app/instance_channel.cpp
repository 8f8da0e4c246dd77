// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/instance_channel.h"

#include "app/version.h"
#include "platform/private_channel.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>

namespace vantaloop {

namespace {

// The first bytes of a hand-over, so that nothing else written to the channel is taken
// for one. The digit counts the layouts; "VLO1" carried the parsed options and no
// version. From "VLO2" on, the version follows the magic in every layout.
constexpr quint32 Magic = 0x564c4f32; // "VLO2"
constexpr char MagicStart[] = "VLO";
// No command line comes near this; a larger claim is refused before it is read.
constexpr quint32 MaxBytes = 16 * 1024 * 1024;
// The listening program's answers: taken; or not taken, from a program of another
// version, whose version follows (at most MaxVersion bytes, to the end).
constexpr char Taken = 'T';
constexpr char AnotherVersion = 'V';
constexpr qint64 MaxVersion = 64;

// Big-endian numbers and UTF-16 strings as QDataStream writes them, read without ever
// going past the end of the bytes.
class HandOverReader {
public:
    explicit HandOverReader(const QByteArray &bytes)
        : m_bytes(bytes)
    {
    }
    quint32 left() const { return quint32(m_bytes.size() - m_at); }
    bool atEnd() const { return m_at == m_bytes.size(); }
    bool number(quint32 &value)
    {
        if (left() < 4)
            return false;
        value = qFromBigEndian<quint32>(m_bytes.constData() + m_at);
        m_at += 4;
        return true;
    }
    bool text(QString &value)
    {
        quint32 size = 0;
        if (!number(size))
            return false;
        if (size == NullText) {
            value = QString();
            return true;
        }
        if (size % 2 != 0 || size > left())
            return false;
        value = QStringLiteral("");
        for (quint32 i = 0; i < size; i += 2)
            value.append(QChar(qFromBigEndian<quint16>(m_bytes.constData() + m_at + i)));
        m_at += size;
        return true;
    }

private:
    static constexpr quint32 NullText = 0xffffffff;
    const QByteArray &m_bytes;
    qsizetype m_at = 0;
};

// A version as another program said it, fit to be printed.
QString printable(const QByteArray &bytes)
{
    QString text;
    for (const char byte : bytes) {
        if (byte >= ' ' && byte <= '~')
            text.append(QLatin1Char(byte));
    }
    return text;
}

// A connection that is not answered: closed, and gone once its signals are through.
void drop(QLocalSocket *socket)
{
    socket->abort();
    socket->deleteLater();
}

#ifndef Q_OS_WIN
// Where this user's channels lie: the runtime folder; without one (a su or runuser
// session, some display managers), a folder of the program's cache, made private to the
// user, never a shared one such as /tmp.
QString channelFolder()
{
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime))
        return runtime;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QString folder = QDir(cache).filePath(QStringLiteral("channels"));
    if (!cache.isEmpty() && !QFileInfo::exists(folder) && QDir().mkpath(cache))
        QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}
#endif

} // namespace

QByteArray framed(const QByteArray &payload)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << quint32(payload.size());
    return bytes + payload;
}

QByteArray encodeHandOver(const HandOver &start)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << Magic << start.version << start.folder << start.arguments;
    return bytes;
}

std::optional<HandOver> decodeHandOver(const QByteArray &bytes)
{
    // Read by hand rather than by QDataStream, which trusts a count or a length it reads
    // and would reserve gigabytes for a stranger's few bytes.
    HandOverReader in(bytes);
    HandOver start;
    quint32 magic = 0;
    quint32 count = 0;
    if (!in.number(magic) || magic != Magic || !in.text(start.version) || !in.text(start.folder) ||
        !in.number(count) || count > in.left() / 4)
        return std::nullopt;
    for (quint32 i = 0; i < count; ++i) {
        QString argument;
        if (!in.text(argument))
            return std::nullopt;
        start.arguments.append(argument);
    }
    // Only what encodeHandOver writes: nothing follows.
    if (!in.atEnd())
        return std::nullopt;
    return start;
}

InstanceChannel::InstanceChannel(QObject *parent)
    : QObject(parent)
    , m_server(new QLocalServer(this))
{
    // Only this user may connect, where the system can say so.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &InstanceChannel::take);
}

InstanceChannel::~InstanceChannel() = default;

QString InstanceChannel::displayOf(const QString &platform, const QString &x11Display,
                                   const QString &waylandDisplay)
{
    if (platform == QLatin1String("xcb")) {
        // [host]:number[.screen]: the screens of one server are one display, and "unix"
        // is this machine, as no host is.
        const qsizetype colon = x11Display.lastIndexOf(u':');
        QString host = x11Display.left(colon);
        if (host == QLatin1String("unix"))
            host.clear();
        return QStringLiteral("x11 ") + host + u':' + x11Display.mid(colon + 1).section(u'.', 0, 0);
    }
    if (platform.startsWith(QLatin1String("wayland"))) {
        // The name the Wayland library takes when none is given.
        return QStringLiteral("wayland ") +
               (waylandDisplay.isEmpty() ? QStringLiteral("wayland-0") : waylandDisplay);
    }
    return platform;
}

QString InstanceChannel::channelOf(const QString &folder, const QString &display)
{
    // Hashed: a display's name may be long and hold any character, a socket's path may not.
    const QString name =
        QStringLiteral("vantaloop-") +
        QString::fromLatin1(QCryptographicHash::hash(display.toUtf8(), QCryptographicHash::Sha256)
                                .toHex()
                                .left(16)) +
        QStringLiteral(".channel");
    return folder.isEmpty() ? name : QDir(folder).filePath(name);
}

QString InstanceChannel::userChannel()
{
    const QString display =
        displayOf(QGuiApplication::platformName(), qEnvironmentVariable("DISPLAY"),
                  qEnvironmentVariable("WAYLAND_DISPLAY"));
#ifdef Q_OS_WIN
    // Pipes are named for the whole machine: the user is part of the name.
    return channelOf(QString(), qEnvironmentVariable("USERNAME") + u'\n' + display);
#else
    return channelOf(channelFolder(), display);
#endif
}

HandOverResult InstanceChannel::handOver(const HandOver &start, const QString &channel,
                                         int milliseconds)
{
    if (!platform::isPrivateChannel(channel))
        return {};
    QLocalSocket socket;
    socket.connectToServer(channel);
    if (!socket.waitForConnected(milliseconds) ||
        !platform::peerIsThisUser(socket.socketDescriptor()))
        return {};
    socket.write(framed(encodeHandOver(start)));
    if (!socket.waitForBytesWritten(milliseconds))
        return {};
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(milliseconds))
            return {};
    }
    char answer = 0;
    socket.getChar(&answer);
    if (answer == Taken)
        return {HandOverResult::Outcome::Taken};
    if (answer != AnotherVersion)
        return {};
    // The running program's version, to the end.
    while (socket.bytesAvailable() < MaxVersion && socket.waitForReadyRead(milliseconds)) {
    }
    return {HandOverResult::Outcome::OtherVersion, printable(socket.read(MaxVersion))};
}

bool InstanceChannel::listen(const QString &channel)
{
    if (!platform::isPrivateChannel(channel))
        return false;
    // A living program answers on the channel. Asked first, since listening would put
    // a new channel in its place, where only the newest program would hear.
    QLocalSocket probe;
    probe.connectToServer(channel);
    if (probe.waitForConnected(1000))
        return false;
    if (m_server->listen(channel))
        return true;
    // Left behind by a program that ended without closing it.
    if (m_server->serverError() != QAbstractSocket::AddressInUseError)
        return false;
    QLocalServer::removeServer(channel);
    return m_server->listen(channel);
}

void InstanceChannel::take()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!platform::peerIsThisUser(socket->socketDescriptor())) {
            drop(socket);
            continue;
        }
        // Many connections that say nothing must not take all the program's descriptors.
        if (m_held.size() >= MaxHeld)
            drop(m_held.takeFirst());
        m_held.append(socket);
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            m_held.removeOne(socket);
            socket->deleteLater();
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { serve(socket); });
        QTimer::singleShot(IdleMs, socket, [this, socket] {
            // What came while the program was too busy to read it still counts.
            if (m_held.contains(socket) && socket->waitForReadyRead(0))
                serve(socket);
            if (m_held.removeOne(socket))
                drop(socket);
        });
    }
}

void InstanceChannel::serve(QLocalSocket *socket)
{
    if (!m_held.contains(socket) || socket->bytesAvailable() < qint64(sizeof(quint32)))
        return;
    quint32 size = 0;
    {
        QDataStream in(socket->peek(sizeof(quint32)));
        in >> size;
    }
    if (size <= MaxBytes && socket->bytesAvailable() < qint64(sizeof(quint32)) + qint64(size))
        return;
    m_held.removeOne(socket);
    const QByteArray payload =
        size <= MaxBytes ? socket->read(sizeof(quint32) + size).mid(4) : QByteArray();
    const std::optional<HandOver> start = decodeHandOver(payload);
    if (start && start->version == QLatin1String(VersionNumber)) {
        // A real start has checked its command line before it handed it over.
        const CommandLine line = parseCommandLine(start->arguments, start->folder);
        if (line.action != CommandLine::Action::Run) {
            drop(socket);
            return;
        }
        // The later start may end now; what it asked is done after, out of this
        // socket's hands (it may ask the user a question first).
        socket->putChar(Taken);
        QMetaObject::invokeMethod(
            this, [this, line] { emit handedOver(line); }, Qt::QueuedConnection);
    } else if (payload.startsWith(MagicStart)) {
        // Another version's start, which this version cannot read as its own: it
        // learns which version runs, instead of leaving the user to guess.
        socket->putChar(AnotherVersion);
        socket->write(VersionNumber);
    } else {
        drop(socket);
        return;
    }
    socket->disconnectFromServer();
}

} // namespace vantaloop
