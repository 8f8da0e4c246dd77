// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/instance_channel.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace vantaloop {

namespace {

// The first bytes of a hand-over, so that nothing else written to the channel is taken
// for one; the number changes with what a hand-over holds.
constexpr quint32 Magic = 0x564c4f31; // "VLO1"
// No command line comes near this; a larger claim is refused before it is read.
constexpr quint32 MaxBytes = 16 * 1024 * 1024;
// The listening program's answer once it has taken a hand-over.
constexpr char Taken = 'T';

QByteArray framed(const QByteArray &payload)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << quint32(payload.size());
    return bytes + payload;
}

} // namespace

QByteArray encodeHandOver(const CommandLine &line)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << Magic << line.paths << line.play << qint32(line.seconds) << qint32(line.position);
    return bytes;
}

std::optional<CommandLine> decodeHandOver(const QByteArray &bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    CommandLine line;
    qint32 seconds = 0;
    qint32 position = -1;
    in >> magic >> line.paths >> line.play >> seconds >> position;
    if (in.status() != QDataStream::Ok || magic != Magic || !in.atEnd())
        return std::nullopt;
    line.seconds = seconds;
    line.position = position;
    return line;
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

QString InstanceChannel::userChannel()
{
#ifdef Q_OS_WIN
    const QByteArray user = qgetenv("USERNAME");
#else
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        return QDir(runtime).filePath(QStringLiteral("vantaloop.channel"));
    const QByteArray user = QDir::homePath().toUtf8();
#endif
    return QStringLiteral("vantaloop-") +
           QString::fromLatin1(
               QCryptographicHash::hash(user, QCryptographicHash::Sha256).toHex().left(16));
}

bool InstanceChannel::handOver(const CommandLine &line, const QString &channel, int milliseconds)
{
    QLocalSocket socket;
    socket.connectToServer(channel);
    if (!socket.waitForConnected(milliseconds))
        return false;
    socket.write(framed(encodeHandOver(line)));
    if (!socket.waitForBytesWritten(milliseconds))
        return false;
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(milliseconds))
            return false;
    }
    char answer = 0;
    return socket.getChar(&answer) && answer == Taken;
}

bool InstanceChannel::listen(const QString &channel)
{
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
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() < qint64(sizeof(quint32)))
                return;
            quint32 size = 0;
            {
                QDataStream in(socket->peek(sizeof(quint32)));
                in >> size;
            }
            if (size > MaxBytes) {
                socket->abort();
                return;
            }
            if (socket->bytesAvailable() < qint64(sizeof(quint32)) + qint64(size))
                return;
            socket->skip(sizeof(quint32));
            const std::optional<CommandLine> line = decodeHandOver(socket->read(size));
            if (!line) {
                socket->abort();
                return;
            }
            // The later start may end now; what it asked is done after, out of this
            // socket's hands (it may ask the user a question first).
            socket->putChar(Taken);
            socket->flush();
            QMetaObject::invokeMethod(
                this, [this, taken = *line] { emit handedOver(taken); }, Qt::QueuedConnection);
        });
    }
}

} // namespace vantaloop
