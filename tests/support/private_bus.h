// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

namespace vantaloop::testing {

// What a playerctl run printed, or why it failed.
struct PlayerctlRun {
    bool ok = false;
    QString output;
};

// A session bus of the test's own, so nothing on the desktop's is touched.
class PrivateBus {
public:
    PrivateBus()
    {
        QFile config(m_dir.filePath(QStringLiteral("bus.conf")));
        if (!config.open(QIODevice::WriteOnly))
            return;
        // A session bus that listens in the test's folder and lets anyone own any name.
        config.write(
            QStringLiteral("<busconfig><type>session</type>"
                           "<listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
                           "<policy context=\"default\"><allow send_destination=\"*\"/>"
                           "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>")
                .arg(m_dir.path())
                .toUtf8());
        config.close();
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--config-file=") + config.fileName(),
                        QStringLiteral("--print-address"), QStringLiteral("--nofork")});
        if (m_daemon.waitForReadyRead(10000))
            m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        for (const QString &name : m_connections)
            QDBusConnection::disconnectFromBus(name);
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    QString error() const
    {
        return m_address.isEmpty()
                   ? QStringLiteral("dbus-daemon did not start: ") + m_daemon.errorString()
                   : QString();
    }
    QString address() const { return m_address; }
    // Runs playerctl on this bus, on the program's player, while this process goes on
    // serving the bus.
    PlayerctlRun playerctl(const QStringList &arguments) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral("playerctl"),
                      QStringList{QStringLiteral("--player=vantaloop")} + arguments);
        if (!process.waitForStarted())
            return {false, QStringLiteral("playerctl did not start: ") + process.errorString()};
        if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 20000))
            return {false, QStringLiteral("playerctl did not end")};
        const QString output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
        const QString error = QString::fromUtf8(process.readAllStandardError()).trimmed();
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return {false, QStringLiteral("playerctl %1: %2").arg(arguments.join(u' '), error)};
        return {true, output};
    }

    // A connection of its own, as another program on the bus would have.
    QDBusConnection connect(const QString &name)
    {
        m_connections.append(name);
        return QDBusConnection::connectToBus(m_address, name);
    }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
    QStringList m_connections;
};

} // namespace vantaloop::testing
