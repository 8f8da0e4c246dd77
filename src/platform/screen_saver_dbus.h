// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/screen_saver.h"

#include <QDBusConnection>
#include <QObject>
#include <optional>

namespace vantaloop::platform {

// The freedesktop.org screen saver service (org.freedesktop.ScreenSaver) on a D-Bus
// bus, the session bus by default. Calls are asynchronous, so a slow or absent service
// never holds up the program; without a bus, or with nobody serving the name, nothing
// happens and nothing is reported.
class DBusScreenSaver final : public QObject, public ScreenSaver {
    Q_OBJECT

public:
    explicit DBusScreenSaver(const QDBusConnection &bus = QDBusConnection::sessionBus(),
                             QObject *parent = nullptr);
    ~DBusScreenSaver() override;

    void inhibit() override;
    void release() override;

private:
    void uninhibit(uint cookie);

    QDBusConnection m_bus;
    bool m_wanted = false;  // inhibit() came last
    bool m_waiting = false; // an Inhibit call awaits its reply
    std::optional<uint> m_cookie;
};

} // namespace vantaloop::platform
