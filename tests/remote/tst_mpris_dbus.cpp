// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/session.h"
#include "remote/mpris_dbus.h"
#include "support/fake_services.h"
#include "support/private_bus.h"
#include "support/show_commands.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace vantaloop;
using vantaloop::testing::PrivateBus;

namespace {

// Interface names: the MPRIS player and root interfaces, the standard properties interface, and
// the program's own show interface.
const QString Player = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString Root = QStringLiteral("org.mpris.MediaPlayer2");
const QString Properties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString Show = QStringLiteral("org.vantaloop.Show");

// The program's side: a show over three slides (real files: only a picture on screen
// is a slide a remote sees), published on the bus.
struct Published {
    // Members are built in declaration order, which the chain needs: the session takes the fakes'
    // services, the commands take the session's playback, and the service, built in the
    // constructor's list, takes the session's remote.
    testing::FakeServices fakes;
    QTemporaryDir folder;
    Session session{fakes.services(), QDir::tempPath()};
    testing::ShowCommands commands{&session.playback()};
    MprisService service;

    explicit Published(const QDBusConnection &bus)
        : service(&session.remote(), bus)
    {
        // The space in "a one.jpg" is what the art-URL check below sees percent-encoded.
        session.slideList().addPaths({testing::writeFile(folder, "a one.jpg"),
                                      testing::writeFile(folder, "b.jpg"),
                                      testing::writeFile(folder, "c.jpg")});
        // Without this table the remote's requests run nothing, as the remote-control tests show.
        session.remote().setCommands(&commands.table);
    }
};

// A call from another program on the bus, answered while this process serves it.
QDBusMessage call(const QDBusConnection &client, const QString &interface, const QString &method,
                  const QVariantList &arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        MprisService::BaseName, MprisService::ObjectPath, interface, method);
    message.setArguments(arguments);
    // The call is sent asynchronously and waited on with the event loop running, because the
    // service answering it lives in this same process.
    QDBusPendingCall pending = client.asyncCall(message);
    // After 10 seconds without an answer an error message named test.NoAnswer is returned, so
    // checks on the reply type fail instead of hanging.
    if (!QTest::qWaitFor([&] { return pending.isFinished(); }, 10000))
        return QDBusMessage::createError(QStringLiteral("test.NoAnswer"), method);
    return pending.reply();
}

QVariant busProperty(const QDBusConnection &client, const QString &interface, const QString &name)
{
    // Properties.Get returns the value wrapped in a D-Bus variant, unwrapped below.
    const QDBusMessage reply = call(client, Properties, QStringLiteral("Get"), {interface, name});
    // An error or an empty reply gives an invalid QVariant, which makes the caller's comparison
    // fail.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().first().value<QDBusVariant>().variant();
}

// A dictionary on the bus (the metadata, all of an interface's properties) as a map.
QVariantMap mapOf(const QVariant &value)
{
    QVariantMap map;
    // A dictionary arrives as an unread QDBusArgument and has to be streamed out into the map.
    value.value<QDBusArgument>() >> map;
    return map;
}

// Writes down the PropertiesChanged signals of the media player.
class ChangeWatcher : public QObject {
    Q_OBJECT

public:
    // QVariantMap keeps its keys sorted, so the names after the interface come in alphabetical
    // order, which the expected lists in the tests follow.
    QList<QStringList> changes; // the interface, then the names that changed
    QVariantMap last;

    bool watch(QDBusConnection client)
    {
        // The string-based slot signature must match the signal's arguments for the connection to
        // succeed; the result is returned so the test can verify it.
        return client.connect(MprisService::BaseName, MprisService::ObjectPath, Properties,
                              QStringLiteral("PropertiesChanged"), this,
                              SLOT(changed(QString, QVariantMap, QStringList)));
    }

public slots:
    // The third argument, the invalidated names, is not recorded.
    void changed(const QString &interface, const QVariantMap &values, const QStringList &)
    {
        changes.append(QStringList{interface} + values.keys());
        last = values;
    }
};

} // namespace

class MprisDBusTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function, so every test fails on any Qt warning it triggers, bus
    // errors included.
    void init()
    {
        // Whatever happens on the bus, nothing is written to the user.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    }

    // playerctl drives the show as the toolbar would, and reads what it shows.
    void playerctlDrivesTheShow_data()
    {
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("title");
        QTest::newRow("play") << QStringList{"play"} << "Playing"
                              << "a one.jpg";
        QTest::newRow("play twice stays") << QStringList{"play", "play"} << "Playing"
                                          << "a one.jpg";
        QTest::newRow("pause") << QStringList{"play", "pause"} << "Paused"
                               << "a one.jpg";
        // Play after pause moves on: the resumed show steps to b.jpg.
        QTest::newRow("play after pause") << QStringList{"play", "pause", "play"} << "Playing"
                                          << "b.jpg";
        QTest::newRow("next") << QStringList{"play", "next"} << "Playing"
                              << "b.jpg";
        // Previous from the first slide wraps round to the last, c.jpg.
        QTest::newRow("previous") << QStringList{"play", "previous"} << "Playing"
                                  << "c.jpg";
        QTest::newRow("play-pause") << QStringList{"play-pause"} << "Playing"
                                    << "a one.jpg";
        QTest::newRow("play-pause pauses") << QStringList{"play", "play-pause"} << "Paused"
                                           << "a one.jpg";
        // Next while stopped shows the first slide without starting play.
        QTest::newRow("next while stopped") << QStringList{"next"} << "Stopped"
                                            << "a one.jpg";
        // After stop there is no slide, so the title is empty.
        QTest::newRow("stop") << QStringList{"play", "next", "stop"} << "Stopped"
                              << "";
    }
    void playerctlDrivesTheShow()
    {
        QFETCH(QStringList, commands);
        // Every row gets a fresh private bus and a fresh show, so rows share no state.
        PrivateBus bus;
        QVERIFY2(bus.error().isEmpty(), qPrintable(bus.error()));
        Published show(bus.connect(QStringLiteral("program")));
        // The only program on this bus takes the plain base name.
        QCOMPARE(show.service.serviceName(), MprisService::BaseName);
        for (const QString &command : commands) {
            const testing::PlayerctlRun run = bus.playerctl({command});
            // A failing playerctl run prints its output as the failure message.
            QVERIFY2(run.ok, qPrintable(run.output));
        }
        const testing::PlayerctlRun status = bus.playerctl({"status"});
        QVERIFY2(status.ok, qPrintable(status.output));
        QTEST(status.output, "status");
        QFETCH(QString, title);
        // The format prints the title alone, empty when there is no slide.
        const testing::PlayerctlRun read = bus.playerctl({"metadata", "--format", "{{title}}"});
        QVERIFY2(read.ok, qPrintable(read.output));
        QCOMPARE(read.output, title);
    }

    // What the root interface and the player say of themselves.
    void theMediaPlayerDescribesItself()
    {
        PrivateBus bus;
        QVERIFY2(bus.error().isEmpty(), qPrintable(bus.error()));
        Published show(bus.connect(QStringLiteral("program")));
        // A second connection makes the reads come through the bus as another program's would.
        const QDBusConnection client = bus.connect(QStringLiteral("client"));

        QCOMPARE(busProperty(client, Root, "Identity").toString(), QStringLiteral("Vantaloop"));
        QCOMPARE(busProperty(client, Root, "DesktopEntry").toString(),
                 QStringLiteral("org.vantaloop.vantaloop"));
        QCOMPARE(busProperty(client, Root, "CanQuit").toBool(), true);
        QCOMPARE(busProperty(client, Root, "CanRaise").toBool(), true);
        QCOMPARE(busProperty(client, Root, "HasTrackList").toBool(), false);
        QCOMPARE(busProperty(client, Root, "SupportedUriSchemes").toStringList(),
                 QStringList{"file"});
        // The same types the desktop file lets the program open.
        QFile desktop(QStringLiteral(VANTALOOP_DESKTOP_FILE));
        QVERIFY(desktop.open(QIODevice::ReadOnly | QIODevice::Text));
        QStringList types;
        // The last MimeType= line wins; mid(9) drops the nine characters of "MimeType=" and
        // SkipEmptyParts drops the empty piece after the closing semicolon.
        for (const QString &line : QString::fromUtf8(desktop.readAll()).split(u'\n')) {
            if (line.startsWith(QLatin1String("MimeType=")))
                types = line.mid(9).split(u';', Qt::SkipEmptyParts);
        }
        QCOMPARE(busProperty(client, Root, "SupportedMimeTypes").toStringList(), types);

        // The rate, its bounds and the volume all read 1.0, so no change of speed or volume is
        // offered.
        for (const char *name : {"Rate", "MinimumRate", "MaximumRate", "Volume"})
            QCOMPARE(busProperty(client, Player, name).toDouble(), 1.0);
        QCOMPARE(busProperty(client, Player, "CanSeek").toBool(), false);
        QCOMPARE(busProperty(client, Player, "CanControl").toBool(), true);
        QCOMPARE(busProperty(client, Player, "CanGoNext").toBool(), true);
        QCOMPARE(busProperty(client, Player, "Position").toLongLong(), 0);
        QCOMPARE(busProperty(client, Player, "PlaybackStatus").toString(),
                 QStringLiteral("Stopped"));

        // No slide yet: the track is MPRIS's "no track", and the list's size is told.
        QVariantMap metadata = mapOf(busProperty(client, Player, "Metadata"));
        // The track id is a D-Bus object path, read out of its variant before comparing.
        QCOMPARE(metadata.value("mpris:trackid").value<QDBusObjectPath>().path(),
                 QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
        QCOMPARE(metadata.value("vantaloop:slideCount").toInt(), 3);
        QVERIFY(!metadata.contains("xesam:title"));

        // Entry 0 is slide 1 to a remote: the track id and the track number count from one.
        show.session.playback().showEntry(0);
        metadata = mapOf(busProperty(client, Player, "Metadata"));
        QCOMPARE(metadata.value("mpris:trackid").value<QDBusObjectPath>().path(),
                 QStringLiteral("/org/vantaloop/Vantaloop/Slide/1"));
        QCOMPARE(metadata.value("xesam:title").toString(), QStringLiteral("a one.jpg"));
        // The art URL is the folder's fully encoded file URL with the file name appended, its
        // space encoded as %20.
        QCOMPARE(metadata.value("mpris:artUrl").toString(),
                 QUrl::fromLocalFile(show.folder.path()).toString(QUrl::FullyEncoded) +
                     QStringLiteral("/a%20one.jpg"));
        QCOMPARE(metadata.value("xesam:trackNumber").toInt(), 1);
        QCOMPARE(metadata.value("vantaloop:slideCount").toInt(), 3);

        // Setting the rate or the volume changes nothing; a slide has no length to seek.
        call(client, Properties, QStringLiteral("Set"),
             {Player, QStringLiteral("Volume"), QVariant::fromValue(QDBusVariant(0.25))});
        // The Set reply is not checked; only the read back shows the volume is still 1.0.
        QCOMPARE(busProperty(client, Player, "Volume").toDouble(), 1.0);
    }

    // Every change of the status, the slide and what can be done is announced.
    void changesAreAnnounced()
    {
        PrivateBus bus;
        QVERIFY2(bus.error().isEmpty(), qPrintable(bus.error()));
        Published show(bus.connect(QStringLiteral("program")));
        // The watcher listens on its own connection, so it sees the signals as any other program
        // would.
        ChangeWatcher watcher;
        QVERIFY(watcher.watch(bus.connect(QStringLiteral("client"))));

        show.session.playback().playForward();
        const QStringList status{Player, "PlaybackStatus"};
        const QStringList metadata{Player, "Metadata"};
        // Signals arrive through the event loop, hence the retrying compare; starting play
        // announces the status and the metadata as two separate signals.
        QTRY_COMPARE(watcher.changes, (QList<QStringList>{status, metadata}));
        show.session.playback().stepNext();
        // A step changes only the metadata, the third signal.
        QTRY_COMPARE(watcher.changes.size(), 3);
        QCOMPARE(watcher.changes.last(), metadata);
        QCOMPARE(mapOf(watcher.last.value("Metadata")).value("xesam:title").toString(),
                 QStringLiteral("b.jpg"));

        show.session.playback().stopPlay();
        show.session.slideList().clear();
        const QStringList can{Player, "CanGoNext", "CanGoPrevious", "CanPause", "CanPlay"};
        // Stop gives status and metadata; clearing the list gives metadata again and then one
        // signal with the four Can properties in sorted order: seven in all.
        QTRY_COMPARE(watcher.changes.size(), 7);
        // mid(3) skips the three signals already checked.
        QCOMPARE(watcher.changes.mid(3), (QList<QStringList>{status, metadata, metadata, can}));
        QCOMPARE(watcher.last.value("CanPlay").toBool(), false);
    }

    // The show's choices in effect, the command line's for this run among them, are
    // told in the command line's words, and each change is announced.
    void theShowsChoices()
    {
        PrivateBus bus;
        QVERIFY2(bus.error().isEmpty(), qPrintable(bus.error()));
        Published show(bus.connect(QStringLiteral("program")));
        const QDBusConnection client = bus.connect(QStringLiteral("client"));
        ChangeWatcher watcher;
        QVERIFY(watcher.watch(bus.connect(QStringLiteral("watcher"))));
        // GetAll returns every Show property as one dictionary, its first argument.
        const auto told = [&client] {
            return mapOf(call(client, Properties, "GetAll", {Show}).arguments().value(0));
        };
        // The defaults as told: the transition time is in seconds and the screen is empty.
        QCOMPARE(told(), (QVariantMap{{"Shuffle", false},
                                      {"AtEnd", "restart"},
                                      {"Captions", false},
                                      {"Transition", "none"},
                                      {"TransitionTime", 0.5},
                                      {"Screen", ""},
                                      {"Watch", false}}));

        ShowOverrides overrides;
        overrides.shuffle = true;
        overrides.atEnd = AtEnd::Stop;
        overrides.captions = true;
        overrides.transition = TransitionStyle::ThroughBlack;
        overrides.transitionMs = 1500;
        overrides.screen = QStringLiteral("HDMI-1");
        overrides.watch = true;
        // The overrides for the run are told at once through the same properties.
        show.session.showSettings().overrideForRun(overrides);
        // The command line's words: AtEnd::Stop reads "stop", ThroughBlack reads "black", and 1500
        // ms reads 1.5 seconds.
        const QVariantMap after{{"Shuffle", true},       {"AtEnd", "stop"},
                                {"Captions", true},      {"Transition", "black"},
                                {"TransitionTime", 1.5}, {"Screen", "HDMI-1"},
                                {"Watch", true}};
        QCOMPARE(told(), after);
        QCOMPARE(busProperty(client, Show, "Transition"), QVariant("black"));
        // All seven changes come in one signal, their names in the map's sorted order, hence
        // after.keys().
        QTRY_COMPARE(watcher.changes, (QList<QStringList>{QStringList{Show} + after.keys()}));
        QCOMPARE(watcher.last, after);
    }

    // Raise, Quit and OpenUri reach the windows after the caller has its answer; a
    // place that is not a local file is refused.
    void rootRequestsAndOpen()
    {
        PrivateBus bus;
        QVERIFY2(bus.error().isEmpty(), qPrintable(bus.error()));
        Published show(bus.connect(QStringLiteral("program")));
        const QDBusConnection client = bus.connect(QStringLiteral("client"));
        QSignalSpy raise(&show.session.remote(), &RemoteControl::raiseRequested);
        QSignalSpy open(&show.session.remote(), &RemoteControl::openRequested);

        // The reply has arrived before the signal is checked; the retrying compare then waits for
        // it, so the request reaches the windows after the answer.
        QCOMPARE(call(client, Root, "Raise").type(), QDBusMessage::ReplyMessage);
        QTRY_COMPARE(raise.size(), 1);
        QCOMPARE(call(client, Root, "Quit").type(), QDBusMessage::ReplyMessage);
        // Quit goes through the show's exit command.
        QTRY_COMPARE(show.commands.exits, QStringList{"exit"});

        // A web address is not a local file, so it is refused with the standard InvalidArgs error.
        const QDBusMessage refused =
            call(client, Player, "OpenUri", {QStringLiteral("https://example.org/a.jpg")});
        QCOMPARE(refused.type(), QDBusMessage::ErrorMessage);
        QCOMPARE(refused.errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
        // A file URL is accepted and passed on as a decoded local path, %20 becoming a space.
        QCOMPARE(call(client, Player, "OpenUri", {QStringLiteral("file:///show/d%20e.png")}).type(),
                 QDBusMessage::ReplyMessage);
        QTRY_COMPARE(open.size(), 1);
        QCOMPARE(open.first().at(0).toStringList(), QStringList{"/show/d e.png"});
    }

    // A second program on the bus takes a name of its own, as MPRIS asks.
    void aSecondProgramTakesItsOwnName()
    {
        PrivateBus bus;
        QVERIFY2(bus.error().isEmpty(), qPrintable(bus.error()));
        Published first(bus.connect(QStringLiteral("first")));
        // Both programs run in this one process, so the second's suffix is this process's id.
        Published second(bus.connect(QStringLiteral("second")));
        QCOMPARE(first.service.serviceName(), MprisService::BaseName);
        QCOMPARE(second.service.serviceName(),
                 MprisService::BaseName +
                     QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid()));
    }

    // No bus (no desktop session): nothing is published and nothing is said.
    void withoutABusNothingIsPublished()
    {
        // A bus address at a path that does not exist gives a connection that never connects.
        const QDBusConnection none = QDBusConnection::connectToBus(
            QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("none"));
        QVERIFY(!none.isConnected());
        {
            // With no connection the service takes no name; playing still drives the remote, and
            // the warning check from init proves nothing is printed.
            Published show(none);
            QCOMPARE(show.service.serviceName(), QString());
            show.session.playback().playForward();
        }
        // The named connection is removed from Qt's registry so the name is free again.
        QDBusConnection::disconnectFromBus(QStringLiteral("none"));
    }
};

// A core application runs the event loop that the bus calls and signals need, without a GUI.
QTEST_GUILESS_MAIN(MprisDBusTest)
#include "tst_mpris_dbus.moc"
