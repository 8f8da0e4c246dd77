// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/instance_channel.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QtEndian>

namespace vantaloop {

namespace {

// The first bytes of a hand-over, so that nothing else written to the channel is taken
// for one; the number changes with what a hand-over holds.
constexpr quint32 Magic = 0x564c4f31; // "VLO1"
// No command line comes near this; a larger claim is refused before it is read.
constexpr quint32 MaxBytes = 16 * 1024 * 1024;
// The listening program's answer once it has taken a hand-over.
constexpr char Taken = 'T';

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
    bool byte(quint8 &value)
    {
        if (left() < 1)
            return false;
        value = quint8(m_bytes.at(m_at++));
        return true;
    }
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

} // namespace

QByteArray framed(const QByteArray &payload)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << quint32(payload.size());
    return bytes + payload;
}

QByteArray encodeHandOver(const CommandLine &line)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << Magic << line.paths << line.play << qint32(line.seconds) << qint32(line.position)
        << line.presenter;
    return bytes;
}

std::optional<CommandLine> decodeHandOver(const QByteArray &bytes)
{
    // Read by hand rather than by QDataStream, which trusts a count or a length it reads
    // and would reserve gigabytes for a stranger's few bytes.
    HandOverReader in(bytes);
    quint32 magic = 0;
    quint32 count = 0;
    if (!in.number(magic) || magic != Magic || !in.number(count) || count > in.left() / 4)
        return std::nullopt;
    CommandLine line;
    for (quint32 i = 0; i < count; ++i) {
        QString path;
        if (!in.text(path))
            return std::nullopt;
        line.paths.append(path);
    }
    quint8 play = 0;
    quint32 seconds = 0;
    quint32 position = 0;
    quint8 presenter = 0;
    // Only what encodeHandOver writes: a flag is 0 or 1, and nothing follows.
    if (!in.byte(play) || play > 1 || !in.number(seconds) || !in.number(position) ||
        !in.byte(presenter) || presenter > 1 || !in.atEnd())
        return std::nullopt;
    line.play = play == 1;
    line.presenter = presenter == 1;
    line.seconds = qint32(seconds);
    line.position = qint32(position);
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
