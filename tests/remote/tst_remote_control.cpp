// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/session.h"
#include "remote/remote_control.h"
#include "support/fake_services.h"
#include "support/show_commands.h"

#include <QSignalSpy>
#include <QTest>

using namespace vantaloop;
using Status = RemoteControl::Status;

namespace {

// A session over three slides (files a.jpg, b.jpg and c.jpg; missing: the names of
// those not written), its remote running the show's commands.
struct Remote {
    testing::FakeServices fakes;
    QTemporaryDir folder;
    Session session{fakes.services(), QDir::tempPath()};
    testing::ShowCommands commands{&session.playback()};
    RemoteControl &remote = session.remote();
    PlaybackController &playback = session.playback();

    explicit Remote(int slides = 3, const QStringList &missing = {})
    {
        QStringList paths;
        for (const QString name : {"a.jpg", "b.jpg", "c.jpg"})
            paths.append(missing.contains(name) ? folder.filePath(name)
                                                : testing::writeFile(folder, name));
        session.slideList().addPaths(paths.mid(0, slides));
        remote.setCommands(&commands.table);
    }
    QString path(const char *name) const { return folder.filePath(QLatin1String(name)); }
};

// The show as the user left it before the remote asks.
enum class Start { Stopped, Playing, Paused, Backward };

void reach(Remote &r, Start start)
{
    switch (start) {
    case Start::Stopped:
        break;
    case Start::Playing:
        r.playback.playForward(); // slide 1
        break;
    case Start::Paused:
        r.playback.playForward();
        r.playback.pausePlay();
        break;
    case Start::Backward:
        r.playback.playBackward(); // slide 3
        break;
    }
}

// What a remote asks, by name for the table of cases.
enum class Ask { Play, Pause, PlayPause, Stop, Next, Previous };

void ask(RemoteControl &remote, Ask request)
{
    switch (request) {
    case Ask::Play:
        return remote.play();
    case Ask::Pause:
        return remote.pause();
    case Ask::PlayPause:
        return remote.playPause();
    case Ask::Stop:
        return remote.stop();
    case Ask::Next:
        return remote.next();
    case Ask::Previous:
        return remote.previous();
    }
}

} // namespace

class RemoteControlTest : public QObject {
    Q_OBJECT

private slots:
    // Each request from each state of the show: the status and slide a remote sees after.
    void requestsDriveTheShow_data()
    {
        // The enumerations go into the table as numbers.
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("request");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("slide");
        const auto row = [](const char *name, Start start, Ask request, Status status, int slide) {
            QTest::newRow(name) << int(start) << int(request) << int(status) << slide;
        };
        row("stopped: play", Start::Stopped, Ask::Play, Status::Playing, 1);
        row("stopped: pause", Start::Stopped, Ask::Pause, Status::Stopped, 0);
        row("stopped: play-pause", Start::Stopped, Ask::PlayPause, Status::Playing, 1);
        row("stopped: stop", Start::Stopped, Ask::Stop, Status::Stopped, 0);
        row("stopped: next", Start::Stopped, Ask::Next, Status::Stopped, 1);
        row("stopped: previous", Start::Stopped, Ask::Previous, Status::Stopped, 3);
        // Play while playing leaves the slide where it is (Play itself would step on).
        row("playing: play", Start::Playing, Ask::Play, Status::Playing, 1);
        row("playing: pause", Start::Playing, Ask::Pause, Status::Paused, 1);
        row("playing: play-pause", Start::Playing, Ask::PlayPause, Status::Paused, 1);
        row("playing: stop", Start::Playing, Ask::Stop, Status::Stopped, 0);
        row("playing: next", Start::Playing, Ask::Next, Status::Playing, 2);
        row("playing: previous", Start::Playing, Ask::Previous, Status::Playing, 3);
        row("paused: play", Start::Paused, Ask::Play, Status::Playing, 2);
        row("paused: pause", Start::Paused, Ask::Pause, Status::Paused, 1);
        row("paused: play-pause", Start::Paused, Ask::PlayPause, Status::Playing, 2);
        row("paused: stop", Start::Paused, Ask::Stop, Status::Stopped, 0);
        row("backward: play", Start::Backward, Ask::Play, Status::Playing, 3);
        row("backward: play-pause", Start::Backward, Ask::PlayPause, Status::Paused, 3);
    }
    void requestsDriveTheShow()
    {
        QFETCH(int, start);
        QFETCH(int, request);
        Remote r;
        reach(r, Start(start));
        ask(r.remote, Ask(request));
        QTEST(int(r.remote.status()), "status");
        QTEST(r.remote.slide().number, "slide");
        QCOMPARE(r.remote.slide().count, 3);
        QCOMPARE(r.remote.canControl(), true);
    }

    // The slide a remote sees: its number, the list's size and its file.
    void theSlideIsTheCurrentOne()
    {
        Remote r;
        QCOMPARE(r.remote.slide(), (RemoteControl::Slide{0, 3, {}}));
        r.remote.next();
        r.remote.next();
        QCOMPARE(r.remote.slide(), (RemoteControl::Slide{2, 3, r.path("b.jpg")}));
        r.playback.showEntry(2);
        QCOMPARE(r.remote.slide(), (RemoteControl::Slide{3, 3, r.path("c.jpg")}));
    }

    // A missing or deleted picture is passed over: the picture on screen stays the
    // slide a remote sees, its number following it as entries join in front.
    void theSlideIsThePictureOnScreen()
    {
        Remote r(3, {"b.jpg"});
        QSignalSpy slide(&r.remote, &RemoteControl::slideChanged);
        r.playback.playForward();
        QCOMPARE(r.remote.slide(), (RemoteControl::Slide{1, 3, r.path("a.jpg")}));
        r.playback.timerTick(); // b.jpg is missing
        QCOMPARE(r.playback.currentIndex(), 1);
        QCOMPARE(r.remote.slide(), (RemoteControl::Slide{1, 3, r.path("a.jpg")}));
        slide.clear();
        r.playback.timerTick();
        QCOMPARE(r.remote.slide(), (RemoteControl::Slide{3, 3, r.path("c.jpg")}));
        QCOMPARE(slide.size(), 1);

        // Deleted before its turn: c stays on screen, and a picture joining in front
        // moves its number on.
        QVERIFY(QFile::remove(r.path("a.jpg")));
        r.playback.timerTick();
        QCOMPARE(r.remote.slide(), (RemoteControl::Slide{3, 3, r.path("c.jpg")}));
        QVERIFY(r.playback.joinEntry(testing::writeFile(r.folder, "0.jpg")));
        QCOMPARE(r.remote.slide(), (RemoteControl::Slide{4, 4, r.path("c.jpg")}));

        r.playback.stopPlay();
        QCOMPARE(r.remote.slide(), (RemoteControl::Slide{0, 4, {}}));
    }

    // An empty list: nothing can be done, and nothing happens when asked.
    void anEmptyListCannotBeDriven()
    {
        Remote r(0);
        QVERIFY(!r.remote.canControl());
        for (const Ask request : {Ask::Play, Ask::PlayPause, Ask::Next, Ask::Previous}) {
            ask(r.remote, request);
            QCOMPARE(r.remote.status(), Status::Stopped);
            QCOMPARE(r.remote.slide(), (RemoteControl::Slide{}));
        }
    }

    // Every change a remote can see is told once, and only a change.
    void changesAreToldOnce()
    {
        Remote r(0);
        QSignalSpy status(&r.remote, &RemoteControl::statusChanged);
        QSignalSpy slide(&r.remote, &RemoteControl::slideChanged);
        QSignalSpy can(&r.remote, &RemoteControl::canControlChanged);

        r.session.slideList().addPaths(
            {testing::writeFile(r.folder, "a.jpg"), testing::writeFile(r.folder, "b.jpg")});
        QCOMPARE(can.size(), 1);
        QCOMPARE(can.takeFirst().at(0).toBool(), true);
        QCOMPARE(slide.size(), 1); // the list's size
        QCOMPARE(slide.takeFirst().at(0).value<RemoteControl::Slide>().count, 2);
        QCOMPARE(status.size(), 0);

        r.remote.play();
        QCOMPARE(status.size(), 1);
        QCOMPARE(status.takeFirst().at(0).value<Status>(), Status::Playing);
        QCOMPARE(slide.size(), 1);
        QCOMPARE(slide.takeFirst().at(0).value<RemoteControl::Slide>().number, 1);

        r.remote.play();
        r.playback.playBackward(); // still playing, on the other slide
        QCOMPARE(status.size(), 0);
        QCOMPARE(slide.size(), 1);
        slide.clear();

        // Stop, then the list cleared: stopped, no slide, nothing to drive.
        r.remote.stop();
        r.session.slideList().clear();
        QCOMPARE(status.size(), 1);
        QCOMPARE(can.size(), 1);
        QCOMPARE(can.takeFirst().at(0).toBool(), false);
        QCOMPARE(slide.last().at(0).value<RemoteControl::Slide>(), (RemoteControl::Slide{}));
    }

    // Quit is the exit command (which asks first); Raise and Open go to the windows.
    void quitRaiseAndOpen()
    {
        Remote r;
        QSignalSpy raise(&r.remote, &RemoteControl::raiseRequested);
        QSignalSpy open(&r.remote, &RemoteControl::openRequested);
        r.remote.quit();
        QCOMPARE(r.commands.exits, QStringList{"exit"});
        r.remote.raise();
        QCOMPARE(raise.size(), 1);
        r.remote.open({});
        QCOMPARE(open.size(), 0);
        r.remote.open({"/d.jpg"});
        QCOMPARE(open.size(), 1);
        QCOMPARE(open.first().at(0).toStringList(), QStringList{"/d.jpg"});
    }

    // Before the window gives its table, a remote's request does nothing.
    void withoutCommandsNothingRuns()
    {
        Remote r;
        r.remote.setCommands(nullptr);
        r.remote.play();
        r.remote.next();
        r.remote.quit();
        QCOMPARE(r.remote.status(), Status::Stopped);
        QCOMPARE(r.remote.slide().number, 0);
        QVERIFY(r.commands.exits.isEmpty());
    }
};

QTEST_GUILESS_MAIN(RemoteControlTest)
#include "tst_remote_control.moc"
