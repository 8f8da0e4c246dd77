// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/command_line.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace vantaloop {

// A later start as it goes to the running program: the running program reads the
// arguments as its own command line, from the later start's current folder, so every
// option the command line knows is carried as it is.
struct HandOver {
    QString version; // the later start's version: a hand-over is taken from the same only
    QString folder;  // where relative paths start
    QStringList arguments;

    bool operator==(const HandOver &) const = default;
};

// How a hand-over ended.
struct HandOverResult {
    enum class Outcome {
        Taken,        // the running program took it: this start ends
        NotTaken,     // none took it (none listens, none answered): this start runs on its own
        OtherVersion, // a program of another version runs there: version says which
    };
    Outcome outcome = Outcome::NotTaken;
    QString version{};
};

// One running program per user and display: a later start on the same display hands
// its command line to the running one through a local socket (a named pipe on Windows)
// and ends, instead of opening a second window on top of the first. Only this user's
// programs take part: the channel lies in a folder no other user can enter, and each
// end checks who is at the other where the system can tell.
class InstanceChannel : public QObject {
    Q_OBJECT

public:
    // A connection that has not brought a whole hand-over this long after it came is
    // dropped; no more than MaxHeld are held at once (the oldest goes first).
    static constexpr int IdleMs = 3000;
    static constexpr int MaxHeld = 32;

    explicit InstanceChannel(QObject *parent = nullptr);
    ~InstanceChannel() override;

    // The user's own channel for the display the program runs on (see channelOf).
    static QString userChannel();
    // The display as a channel is named after: on X11 (platform "xcb") DISPLAY without
    // its screen (":0", ":0.0" and "unix:0" are one), on Wayland WAYLAND_DISPLAY, on any
    // other platform the platform's name.
    static QString displayOf(const QString &platform, const QString &x11Display,
                             const QString &waylandDisplay);
    // The channel for display in folder. folder: XDG_RUNTIME_DIR; without it, the folder
    // "channels" in the program's cache folder (made private to the user when missing).
    // Empty on Windows: the pipe is named after the user.
    static QString channelOf(const QString &folder, const QString &display);

    // Hands a start to the program listening on channel. A channel anyone else could
    // have made is not used, nor one whose listener runs as another user.
    static HandOverResult handOver(const HandOver &start, const QString &channel = userChannel(),
                                   int milliseconds = 5000);

    // Listens on channel for later starts. A channel left behind by a program that
    // ended without closing it is taken over; false when another program listens (it
    // started at the same moment), or the channel cannot be made or is not private.
    bool listen(const QString &channel = userChannel());

signals:
    // A later start's command line, taken and answered.
    void handedOver(const vantaloop::CommandLine &line);

private:
    void take();
    void serve(QLocalSocket *socket);

    QLocalServer *m_server;
    QList<QLocalSocket *> m_held; // the oldest first
};

// A hand-over as bytes, and back; nullopt for bytes that are not one. Every version
// begins with the magic's "VLO" and the version, so that programs of different
// versions can tell each other which they are.
QByteArray encodeHandOver(const HandOver &start);
std::optional<HandOver> decodeHandOver(const QByteArray &bytes);
// Bytes as they go over the channel: their size (32 bits, big-endian) first.
QByteArray framed(const QByteArray &payload);

} // namespace vantaloop
