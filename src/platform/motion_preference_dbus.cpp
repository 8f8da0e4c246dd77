// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/motion_preference_dbus.h"

#include "platform/motion_preference.h"

#include <QDBusMessage>
#include <QDBusVariant>

namespace vantaloop::platform {

namespace {

// A setting through the portal's Read, which wraps the value in one variant more than
// its signature says; an invalid variant when there is no answer.
QVariant portalSetting(const QDBusConnection &bus, const QString &group, const QString &key)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"),
        QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    call << group << key;
    // This waits at most 500 milliseconds, so a missing or stuck portal holds up the caller for
    // half a second and no longer.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 500);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    QVariant value = reply.arguments().constFirst();
    // Every variant layer is peeled off, the portal's extra one included, until a plain value is
    // left. A value that is not a QDBusVariant ends the loop at once.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

} // namespace

bool reducesMotionOn(const QDBusConnection &bus)
{
    // Without a connected bus neither key can be read, so the answer is false.
    if (!bus.isConnected())
        return false;
    const QVariant gnome = portalSetting(bus, QStringLiteral("org.gnome.desktop.interface"),
                                         QStringLiteral("enable-animations"));
    // GNOME's key decides alone when it comes back as a boolean: enable-animations false means
    // less motion, and KDE's key is then never asked.
    if (gnome.typeId() == QMetaType::Bool)
        return !gnome.toBool();
    const QVariant kde = portalSetting(bus, QStringLiteral("org.kde.kdeglobals.KDE"),
                                       QStringLiteral("AnimationDurationFactor"));
    bool ok = false;
    // A factor of 0 (instant) or below asks for less motion. An invalid variant, when there is no
    // answer, leaves ok false, so the result is false.
    const double factor = kde.toDouble(&ok);
    return ok && factor <= 0;
}

bool desktopReducesMotion()
{
    return reducesMotionOn(QDBusConnection::sessionBus());
}

} // namespace vantaloop::platform
