// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen_saver_dbus.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace vantaloop::platform {

namespace {

QDBusMessage screenSaverCall(const QString &method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                          QStringLiteral("/org/freedesktop/ScreenSaver"),
                                          QStringLiteral("org.freedesktop.ScreenSaver"), method);
}

} // namespace

DBusScreenSaver::DBusScreenSaver(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
{
}

DBusScreenSaver::~DBusScreenSaver()
{
    // Gives back any cookie still held, so a destroyed object does not leave the screen inhibited.
    release();
}

void DBusScreenSaver::inhibit()
{
    m_wanted = true;
    // Only one Inhibit is ever outstanding: while a cookie is held or a reply is awaited, m_wanted
    // alone records the wish. A disconnected bus simply leaves the screen free to sleep.
    if (m_cookie || m_waiting || !m_bus.isConnected())
        return;
    QDBusMessage call = screenSaverCall(QStringLiteral("Inhibit"));
    call << QCoreApplication::applicationName() << tr("Playing a slide show");
    m_waiting = true;
    // The watcher is a child of this object, so it goes with it, and the reply is handled on this
    // object's thread.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                m_waiting = false;
                const QDBusPendingReply<uint> reply = *finished;
                // No service, or one that refused: the screen simply may sleep.
                if (reply.isError())
                    return;
                // The show paused or stopped while the answer was on its way.
                if (!m_wanted)
                    uninhibit(reply.value());
                else
                    m_cookie = reply.value();
            });
}

void DBusScreenSaver::release()
{
    // Clearing m_wanted also covers an Inhibit that still awaits its reply: when that reply comes,
    // the handler gives its cookie straight back.
    m_wanted = false;
    if (m_cookie)
        uninhibit(*std::exchange(m_cookie, std::nullopt));
}

void DBusScreenSaver::uninhibit(uint cookie)
{
    QDBusMessage call = screenSaverCall(QStringLiteral("UnInhibit"));
    call << cookie;
    // Sent without waiting for an answer; a failed UnInhibit is not reported.
    m_bus.send(call);
}

std::unique_ptr<ScreenSaver> desktopScreenSaver()
{
    return std::make_unique<DBusScreenSaver>();
}

} // namespace vantaloop::platform
