// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/command_line.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <optional>

class QLocalServer;

namespace vantaloop {

// One running program per user: a later start hands its command line to the running
// one through a local socket (a named pipe on Windows) and ends, instead of opening a
// second window on top of the first.
class InstanceChannel : public QObject {
    Q_OBJECT

public:
    explicit InstanceChannel(QObject *parent = nullptr);
    ~InstanceChannel() override;

    // The user's own channel: in the user's runtime folder on Linux, named after the
    // user elsewhere.
    static QString userChannel();

    // Hands line to the program listening on channel: true once it has taken it, false
    // when none listens (or it did not answer within milliseconds).
    static bool handOver(const CommandLine &line, const QString &channel = userChannel(),
                         int milliseconds = 5000);

    // Listens on channel for later starts. A channel left behind by a program that
    // ended without closing it is taken over; false when another program listens (it
    // started at the same moment) or the channel cannot be made.
    bool listen(const QString &channel = userChannel());

signals:
    // A later start's command line, taken and answered.
    void handedOver(const vantaloop::CommandLine &line);

private:
    void take();

    QLocalServer *m_server;
};

// A command line as handed over, and back; nullopt for bytes that are not one.
QByteArray encodeHandOver(const CommandLine &line);
std::optional<CommandLine> decodeHandOver(const QByteArray &bytes);
// Bytes as they go over the channel: their size (32 bits, big-endian) first.
QByteArray framed(const QByteArray &payload);

} // namespace vantaloop
