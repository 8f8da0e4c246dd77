// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/motion_preference_dbus.h"
#include "support/private_bus.h"

#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QTest>
#include <QThread>

using namespace vantaloop;
using vantaloop::testing::PrivateBus;

namespace {

// Stands in for the desktop's settings portal: answers Read for the settings it holds
// as the real one does (the value wrapped in one variant more), NotFound for others.
// It serves from a thread of its own, as the real portal is another process: the
// question is asked with a blocking call.
class FakePortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // The key is the group and the key joined by one space, as Read looks them up. The constants
    // gnome and kde below are written in that form.
    QMap<QString, QVariant> settings; // "namespace key" to its value
    bool silent = false;              // never answers

public slots:
    QDBusVariant Read(const QString &group, const QString &key)
    {
        // A delayed reply that is never sent leaves the caller's blocking call without an answer;
        // the returned value is ignored.
        if (silent) {
            setDelayedReply(true);
            return {};
        }
        const auto found = settings.constFind(group + u' ' + key);
        if (found == settings.constEnd()) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                           QStringLiteral("Requested setting not found"));
            return {};
        }
        // The outer variant is the reply itself, and the inner one is the extra wrapping the real
        // portal adds around the setting's value.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(*found)));
    }
};

const QString gnome = QStringLiteral("org.gnome.desktop.interface enable-animations");
const QString kde = QStringLiteral("org.kde.kdeglobals.KDE AnimationDurationFactor");

} // namespace

using Settings = QMap<QString, QVariant>;

class MotionPreferenceTest : public QObject {
    Q_OBJECT

private slots:
    void fromThePortal_data()
    {
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<bool>("reduces");
        // GNOME's enable-animations is checked first and decides when it is a boolean. KDE's
        // AnimationDurationFactor of 0 means reduced motion. A string "false" does not count as
        // false. A missing key, or a portal that never answers, means no reduction.
        QTest::newRow("GNOME, animations off") << Settings{{gnome, false}} << false << true;
        QTest::newRow("GNOME, animations on") << Settings{{gnome, true}} << false << false;
        QTest::newRow("GNOME's key decides before KDE's")
            << Settings{{gnome, true}, {kde, 0.0}} << false << false;
        QTest::newRow("KDE, instant") << Settings{{kde, 0.0}} << false << true;
        QTest::newRow("KDE, ordinary speed") << Settings{{kde, 1.0}} << false << false;
        QTest::newRow("GNOME's key of a wrong type")
            << Settings{{gnome, "false"}} << false << false;
        QTest::newRow("neither key") << Settings{} << false << false;
        QTest::newRow("a portal that never answers") << Settings{{gnome, false}} << true << false;
    }
    void fromThePortal()
    {
        QFETCH(Settings, settings);
        QFETCH(bool, silent);
        QFETCH(bool, reduces);
        PrivateBus bus;
        QVERIFY2(bus.error().isEmpty(), qPrintable(bus.error()));
        QDBusConnection portalSide = bus.connect(QStringLiteral("portal"));
        QThread serving;
        FakePortal portal;
        portal.settings = settings;
        portal.silent = silent;
        // The portal is moved before the thread starts and before it is registered, so every Read
        // runs on the serving thread.
        portal.moveToThread(&serving);
        serving.start();
        QVERIFY(portalSide.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"),
                                          &portal, QDBusConnection::ExportAllSlots));
        QVERIFY(portalSide.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
        // The program asks on its own connection, so the question travels through the bus to the
        // portal side.
        QCOMPARE(platform::reducesMotionOn(bus.connect(QStringLiteral("program"))), reduces);
        // Unregistering first stops calls from reaching the portal while the thread shuts down.
        // The portal is then handed back to the test's thread before it is destroyed at the end of
        // the scope.
        portalSide.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
        serving.quit();
        serving.wait();
        portal.moveToThread(thread());
    }

    // A bus with no portal service on it gives false. So does a connection to a socket path where
    // no bus listens.
    void withoutAPortalOrABus()
    {
        PrivateBus bus;
        QVERIFY2(bus.error().isEmpty(), qPrintable(bus.error()));
        QVERIFY(!platform::reducesMotionOn(bus.connect(QStringLiteral("program"))));
        QVERIFY(!platform::reducesMotionOn(QDBusConnection::connectToBus(
            QStringLiteral("unix:path=/nonexistent"), QStringLiteral("none"))));
    }
};

QTEST_GUILESS_MAIN(MotionPreferenceTest)
#include "tst_motion_preference_dbus.moc"
