// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace vantaloop {

class RemoteControl;

// The show as an MPRIS 2 media player (org.mpris.MediaPlayer2.vantaloop) on a D-Bus bus,
// the session bus by default: the desktop's media controls, playerctl and a phone
// through KDE Connect drive it. Beside MPRIS, the interface org.vantaloop.Show tells the
// show's choices in effect. Every change of the play state, the slide, what can be done
// and the choices is announced with PropertiesChanged. Without a bus nothing is
// published and nothing is reported.
class MprisService final : public QObject {
    Q_OBJECT

public:
    static const QString ObjectPath;
    static const QString BaseName;

    explicit MprisService(RemoteControl *remote,
                          const QDBusConnection &bus = QDBusConnection::sessionBus(),
                          QObject *parent = nullptr);
    ~MprisService() override;

    // The name taken on the bus: BaseName, or BaseName.instance<pid> when another
    // program holds it; empty when nothing was published.
    QString serviceName() const { return m_name; }

private:
    void announce(const QString &interface, const QVariantMap &changed);

    RemoteControl *m_remote;
    QDBusConnection m_bus;
    QString m_name;
};

} // namespace vantaloop
