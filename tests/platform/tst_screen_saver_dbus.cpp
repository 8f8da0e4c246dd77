// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/session.h"
#include "platform/screen_saver_dbus.h"
#include "support/fake_services.h"
#include "support/private_bus.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace vantaloop;
using vantaloop::testing::PrivateBus;

namespace {

const QString ServiceName = QStringLiteral("org.freedesktop.ScreenSaver");
const QString ObjectPath = QStringLiteral("/org/freedesktop/ScreenSaver");

// Stands in for the desktop's screen saver and writes down what it was asked.
class FakeScreenSaver : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    QStringList calls;
    QStringList lastInhibit; // who asked, and why
    bool answerLater = false;

    // Answers an Inhibit held back by answerLater.
    void answer() { m_bus.send(std::exchange(m_held, {}).createReply(m_nextCookie++)); }
    bool serve(QDBusConnection bus)
    {
        m_bus = bus;
        return bus.registerObject(ObjectPath, this, QDBusConnection::ExportAllSlots) &&
               bus.registerService(ServiceName);
    }

public slots:
    uint Inhibit(const QString &application, const QString &reason)
    {
        calls.append(QStringLiteral("Inhibit"));
        lastInhibit = QStringList{application, reason};
        if (answerLater) {
            setDelayedReply(true);
            m_held = message();
            return 0;
        }
        return m_nextCookie++;
    }
    void UnInhibit(uint cookie) { calls.append(QStringLiteral("UnInhibit %1").arg(cookie)); }
    // Every call the program sent before this one has arrived when it is answered.
    void Sync() {}

private:
    QDBusConnection m_bus{QString()};
    QDBusMessage m_held;
    uint m_nextCookie = 7;
};

// The program's side: a show over a list of three, keeping the screen awake.
struct Show {
    testing::FakeServices fakes;
    platform::DBusScreenSaver saver;
    Session session;
    PlaybackController &playback = session.playback();
    ScreenAwake &awake = session.screenAwake();

    explicit Show(const QDBusConnection &bus)
        : saver(bus)
        , session(services(), QDir::tempPath())
    {
        session.slideList().addPaths(
            {QStringLiteral("/a.jpg"), QStringLiteral("/b.jpg"), QStringLiteral("/c.jpg")});
    }
    SessionServices services()
    {
        SessionServices given = fakes.services();
        given.screenSaver = &saver;
        return given;
    }
};

// Waits until the service has had every call sent on the program's connection.
// Waits until call has been answered and its answer handed on as the program's own
// calls' answers are: through a watcher, whose signal comes after theirs (a watcher's
// answer takes more than one turn of the event loop, so waiting for the call alone can
// leave an earlier answer still on its way).
bool handedOn(const QDBusPendingCall &call)
{
    QDBusPendingCallWatcher watcher(call);
    QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
    return (!finished.isEmpty() || finished.wait(10000)) && !watcher.isError();
}

// Waits until the service has handled every call the program sent it before.
bool synced(const QDBusConnection &program)
{
    return handedOn(program.asyncCall(QDBusMessage::createMethodCall(
        ServiceName, ObjectPath, ServiceName, QStringLiteral("Sync"))));
}

// Waits until the bus has answered every call sent on the program's connection.
bool answered(const QDBusConnection &program)
{
    return handedOn(program.asyncCall(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"))));
}

} // namespace

class ScreenSaverDBusTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Whatever happens on the bus, nothing is written to the user.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    }

    // Each command that starts or ends a show calls the service exactly once.
    void playPauseAndStopCallOnceEach()
    {
        PrivateBus bus;
        QVERIFY2(bus.error().isEmpty(), qPrintable(bus.error()));
        FakeScreenSaver service;
        QVERIFY(service.serve(bus.connect(QStringLiteral("service"))));
        const QDBusConnection program = bus.connect(QStringLiteral("program"));
        Show show(program);

        show.playback.playForward();
        QVERIFY(synced(program));
        QCOMPARE(service.calls, QStringList{"Inhibit"});
        QCOMPARE(service.lastInhibit,
                 (QStringList{QCoreApplication::applicationName(), "Playing a slide show"}));
        show.playback.pausePlay();
        QVERIFY(synced(program));
        QCOMPARE(service.calls, (QStringList{"Inhibit", "UnInhibit 7"}));
        show.playback.playBackward();
        QVERIFY(synced(program));
        show.playback.stopPlay();
        QVERIFY(synced(program));
        QCOMPARE(service.calls, (QStringList{"Inhibit", "UnInhibit 7", "Inhibit", "UnInhibit 8"}));
        // Pause and Stop with no show playing release nothing more.
        show.playback.pausePlay();
        show.playback.stopPlay();
        QVERIFY(synced(program));
        QCOMPARE(service.calls.size(), 4);
    }

    // Play while playing, and a turn from forward to backward, keep the one inhibition.
    void aPlayingShowHoldsOnce()
    {
        PrivateBus bus;
        QVERIFY2(bus.error().isEmpty(), qPrintable(bus.error()));
        FakeScreenSaver service;
        QVERIFY(service.serve(bus.connect(QStringLiteral("service"))));
        const QDBusConnection program = bus.connect(QStringLiteral("program"));
        Show show(program);

        show.playback.playForward();
        show.playback.playForward(); // before the first answer came
        QVERIFY(synced(program));
        show.playback.playForward();
        show.playback.playBackward();
        show.playback.stepNext();
        show.playback.timerTick();
        QVERIFY(synced(program));
        QCOMPARE(service.calls, QStringList{"Inhibit"});
        show.playback.stopPlay();
        QVERIFY(synced(program));
        QCOMPARE(service.calls, (QStringList{"Inhibit", "UnInhibit 7"}));
    }

    // A pause that comes before the service's answer releases the cookie when it comes.
    void aPauseBeforeTheAnswerReleasesItOnArrival()
    {
        PrivateBus bus;
        QVERIFY2(bus.error().isEmpty(), qPrintable(bus.error()));
        FakeScreenSaver service;
        service.answerLater = true;
        QVERIFY(service.serve(bus.connect(QStringLiteral("service"))));
        const QDBusConnection program = bus.connect(QStringLiteral("program"));
        Show show(program);

        show.playback.playForward();
        QTRY_COMPARE(service.calls, QStringList{"Inhibit"});
        show.playback.pausePlay();
        QVERIFY(synced(program));
        QCOMPARE(service.calls, QStringList{"Inhibit"});
        service.answer();
        QTRY_COMPARE(service.calls, (QStringList{"Inhibit", "UnInhibit 7"}));

        // Playing again while the next answer is on its way, then pausing and playing
        // again before it arrives: one inhibition, kept.
        show.playback.playForward();
        QTRY_COMPARE(service.calls.size(), 3);
        show.playback.pausePlay();
        show.playback.playForward();
        service.answer();
        QVERIFY(synced(program));
        QCOMPARE(service.calls, (QStringList{"Inhibit", "UnInhibit 7", "Inhibit"}));
        show.playback.stopPlay();
        QVERIFY(synced(program));
        QCOMPARE(service.calls.last(), QStringLiteral("UnInhibit 8"));
    }

    // The program ends during a show: the screen may sleep again.
    void endingTheProgramReleases()
    {
        PrivateBus bus;
        QVERIFY2(bus.error().isEmpty(), qPrintable(bus.error()));
        FakeScreenSaver service;
        QVERIFY(service.serve(bus.connect(QStringLiteral("service"))));
        const QDBusConnection program = bus.connect(QStringLiteral("program"));
        {
            Show show(program);
            show.playback.playForward();
            QVERIFY(synced(program));
        }
        QVERIFY(synced(program));
        QCOMPARE(service.calls, (QStringList{"Inhibit", "UnInhibit 7"}));
    }

    // Nobody serves the name: nothing happens and nothing is said; a service that
    // starts later is used by the next show.
    void withoutAServiceNothingHappens()
    {
        PrivateBus bus;
        QVERIFY2(bus.error().isEmpty(), qPrintable(bus.error()));
        const QDBusConnection program = bus.connect(QStringLiteral("program"));
        Show show(program);
        show.playback.playForward();
        show.playback.pausePlay();
        show.playback.playBackward();
        QVERIFY(answered(program));
        show.playback.stopPlay();

        FakeScreenSaver service;
        QVERIFY(service.serve(bus.connect(QStringLiteral("service"))));
        show.playback.playForward();
        QVERIFY(synced(program));
        QCOMPARE(service.calls, QStringList{"Inhibit"});
    }

    // The program's own screen saver is the service on the desktop's session bus.
    void theDesktopsScreenSaverIsOnTheSessionBus()
    {
        PrivateBus bus;
        QVERIFY2(bus.error().isEmpty(), qPrintable(bus.error()));
        FakeScreenSaver service;
        QVERIFY(service.serve(bus.connect(QStringLiteral("service"))));
        // No other case uses the session bus, so it is first made here, on this bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
        const std::unique_ptr<platform::ScreenSaver> saver = platform::desktopScreenSaver();
        saver->inhibit();
        QVERIFY(synced(QDBusConnection::sessionBus()));
        QCOMPARE(service.calls, QStringList{"Inhibit"});
        saver->release();
        QVERIFY(synced(QDBusConnection::sessionBus()));
        QCOMPARE(service.calls, (QStringList{"Inhibit", "UnInhibit 7"}));
    }

    // No bus at all (no desktop session): nothing happens and nothing is said.
    void withoutABusNothingHappens()
    {
        const QDBusConnection none = QDBusConnection::connectToBus(
            QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("none"));
        QVERIFY(!none.isConnected());
        Show show(none);
        show.playback.playForward();
        show.playback.pausePlay();
        show.playback.playForward();
        QCoreApplication::processEvents();
        QVERIFY(show.awake.holding());
        show.playback.stopPlay();
        QDBusConnection::disconnectFromBus(QStringLiteral("none"));
    }
};

QTEST_GUILESS_MAIN(ScreenSaverDBusTest)
#include "tst_screen_saver_dbus.moc"
