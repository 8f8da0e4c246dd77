// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/session.h"
#include "support/fake_services.h"
#include "support/seeded_random.h"
#include "support/show_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>

using namespace vantaloop;
using vantaloop::testing::FakeDisplay;
using vantaloop::testing::Show;

namespace {

using Command = std::function<void(PlaybackController &)>;

} // namespace

// Registering the std::function alias lets whole commands be stored in QTest data columns and read
// back with QFETCH.
Q_DECLARE_METATYPE(Command)

class PlaybackControllerTest : public QObject {
    Q_OBJECT

private slots:
    // The default Show has three slides. Play shows the first at once, without waiting a tick, and
    // starts the timer at its 1000 ms default.
    void playShowsFirstAtOnceThenEveryTick()
    {
        Show show;
        show.playback.playForward();
        QCOMPARE(show.display.shown, QStringList{show.paths[0]});
        QCOMPARE(show.playback.indexText(), QStringLiteral("1"));
        QCOMPARE(show.marked(), QList<int>{0});
        QVERIFY(show.playback.showTimer().isActive());
        QCOMPARE(show.playback.showTimer().interval(), 1000);

        // Four ticks after slide 0 show 1, 2, 0 and 1: past the last the show wraps, because
        // starting again is the default.
        for (int i = 0; i < 4; ++i)
            show.playback.timerTick();
        QCOMPARE(show.display.shown, (QStringList{show.paths[0], show.paths[1], show.paths[2],
                                                  show.paths[0], show.paths[1]}));
        // The number box is one-based, so row 1 reads as "2".
        QCOMPARE(show.playback.indexText(), QStringLiteral("2"));
        QCOMPARE(show.marked(), QList<int>{1}); // the old mark is cleared at each step
        QCOMPARE(show.playback.fileLabel(), show.paths[1]);
    }

    // Back with nothing on screen starts at the last row (2), then ticks go 1, 0 and wrap to 2.
    void backStartsAtTheLastAndWrapsFromTheFirst()
    {
        Show show;
        show.playback.playBackward();
        QCOMPARE(show.playback.currentIndex(), 2);
        show.playback.timerTick();
        show.playback.timerTick();
        show.playback.timerTick();
        QCOMPARE(show.display.shown,
                 (QStringList{show.paths[2], show.paths[1], show.paths[0], show.paths[2]}));
    }

    // With one entry, Play, a tick, Next and Previous each show the same path again: four shows in
    // all, and the mark stays on row 0.
    void oneEntryShowsItselfAgainAndStaysMarked()
    {
        Show show({"only.bmp"});
        show.playback.playForward();
        show.playback.timerTick();
        show.playback.stepNext();
        show.playback.stepPrevious();
        QCOMPARE(show.display.shown, QStringList(4, show.paths[0]));
        QCOMPARE(show.playback.currentIndex(), 0);
        QCOMPARE(show.marked(), QList<int>{0});
    }

    // Play, Next and Previous each raise the window once, and the tick between them adds nothing,
    // so the total is 3.
    void manualStepsRaiseTheWindowTicksDoNot()
    {
        Show show;
        show.playback.playForward(); // one step: raised
        show.playback.timerTick();
        show.playback.stepNext();
        show.playback.stepPrevious();
        QCOMPARE(show.display.raised, 3);
    }

    // The slides a show will want next are decoded ahead, in its direction.
    void decodeAheadFollowsTheDirection()
    {
        // With four slides, showing a decodes b (next) before d (behind). Playing backward from d
        // decodes c, then a.
        Show show({"a.bmp", "b.bmp", "c.bmp", "d.bmp"});
        show.playback.playForward(); // a
        QCOMPARE(show.display.prefetched.last(), (QStringList{show.paths[1], show.paths[3]}));
        show.playback.playBackward(); // d
        QCOMPARE(show.display.prefetched.last(), (QStringList{show.paths[2], show.paths[0]}));
        // With two slides next and behind are the same row, so it is decoded once. A single slide
        // has nothing to decode ahead.
        Show pair({"a.bmp", "b.bmp"});
        pair.playback.stepNext();
        QCOMPARE(pair.display.prefetched.last(), QStringList{pair.paths[1]});
        Show single({"a.bmp"});
        single.playback.stepNext();
        QVERIFY(single.display.prefetched.isEmpty());
    }

    // Until a slow picture is on screen the boxes and the marks show the last one.
    void boxesWaitForThePicture()
    {
        // The first Next completes at once. Only the second is held back by the deferred display.
        Show show;
        show.playback.stepNext();
        show.display.deferred = true;
        show.playback.stepNext();
        // The current index moves at once, but the boxes still show row 0 and its path until the
        // display completes.
        QCOMPARE(show.playback.currentIndex(), 1);
        QCOMPARE(show.playback.indexText(), QStringLiteral("1"));
        QCOMPARE(show.playback.fileLabel(), show.paths[0]);
        show.display.complete();
        QCOMPARE(show.playback.indexText(), QStringLiteral("2"));
        QCOMPARE(show.playback.fileLabel(), show.paths[1]);
        QCOMPARE(show.marked(), QList<int>{1});
    }

    // A picture that arrives after the list changed under it marks nothing.
    void lateResultAfterTheListChanged()
    {
        Show show;
        show.display.deferred = true;
        show.playback.stepNext();
        // The list is cleared and refilled while the picture is still loading, so the row it was
        // asked for no longer means the same slide.
        show.list.clear();
        show.list.addPaths({show.paths[2]});
        show.display.complete();
        QVERIFY(show.marked().isEmpty());
        QCOMPARE(show.playback.indexText(), QString());
        // With nothing current after the change, the file label falls back to its placeholder
        // text.
        QCOMPARE(show.playback.fileLabel(), QStringLiteral("File Name"));
    }

    // Stopping at the end: a playing show pauses on the last slide it reaches, in
    // either direction; Next and Previous go no further; Play and Back start over.
    // Starting again (the default) wraps as always.
    void endOfTheList_data()
    {
        // Script letters: P plays forward, B plays backward, T is a timer tick, N is Next and V is
        // Previous.
        QTest::addColumn<int>("atEnd");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QList<int>>("shown");
        QTest::addColumn<int>("state");
        // Enums go through the data table as ints and are cast back in endOfTheList.
        const int stop = int(AtEnd::Stop);
        const int restart = int(AtEnd::Restart);
        const int paused = int(PlayState::Paused);
        const int forward = int(PlayState::Forward);
        const int backward = int(PlayState::Backward);
        const int stopped = int(PlayState::Stopped);
        // Stopping at the end: Play shows 0, two ticks show 1 and 2, and the third tick pauses
        // instead of showing anything.
        QTest::newRow("played forward, pauses on the last")
            << stop << "PTTT" << QList<int>{0, 1, 2} << paused;
        QTest::newRow("played backward, pauses on the first")
            << stop << "BTTT" << QList<int>{2, 1, 0} << paused;
        QTest::newRow("Next on the last goes no further")
            << stop << "NNNN" << QList<int>{0, 1, 2} << stopped;
        // Next shows 0, then Previous on the first row shows nothing more, and the show stays
        // stopped.
        QTest::newRow("Previous on the first goes no further")
            << stop << "NV" << QList<int>{0} << stopped;
        QTest::newRow("Previous with nothing shown starts at the last")
            << stop << "V" << QList<int>{2} << stopped;
        QTest::newRow("Play on the last starts over")
            << stop << "PTTTP" << QList<int>{0, 1, 2, 0} << forward;
        // Next shows 0, and Back on the first row starts over from the last (2) and plays
        // backward.
        QTest::newRow("Back on the first starts over")
            << stop << "NB" << QList<int>{0, 2} << backward;
        QTest::newRow("starting again wraps forward")
            << restart << "PTTT" << QList<int>{0, 1, 2, 0} << forward;
        // Restarting: Next shows 0, Back wraps to 2, and a backward tick shows 1.
        QTest::newRow("starting again wraps backward")
            << restart << "NBT" << QList<int>{0, 2, 1} << backward;
    }
    void endOfTheList()
    {
        QFETCH(int, atEnd);
        QFETCH(QString, script);
        QFETCH(QList<int>, shown);
        QFETCH(int, state);
        Show show;
        show.playback.setAtEnd(AtEnd(atEnd));
        show.run(script);
        QCOMPARE(show.shownRows(), shown);
        QCOMPARE(int(show.playback.playState()), state);
        // The timer runs only in the two playing states, so a pause at an end must also stop it.
        QCOMPARE(show.playback.showTimer().isActive(),
                 state == int(PlayState::Forward) || state == int(PlayState::Backward));
        QCOMPARE(show.playback.currentIndex(), shown.last());
        // The number box is one-based: row 2 reads as "3".
        QCOMPARE(show.playback.indexText(), QString::number(shown.last() + 1));
        QCOMPARE(show.marked(), QList<int>{shown.last()});
    }

    // Shuffled, the show plays every slide once a round, the list keeps its order and
    // the number box says where in the list the slide on screen stands.
    void shufflePlaysRoundsOverTheSortedList_data()
    {
        QTest::addColumn<quint32>("seed");
        // Three seeds give three different shuffles. Each must keep the same rules.
        for (const quint32 seed : {1u, 42u, 31337u})
            QTest::addRow("seed %u", seed) << seed;
    }
    void shufflePlaysRoundsOverTheSortedList()
    {
        QFETCH(quint32, seed);
        Show show({"a.bmp", "b.bmp", "c.bmp", "d.bmp", "e.bmp"});
        show.playback.setRandomSource(testing::seededRandom(seed));
        show.playback.setShuffle(true);
        // Play and 14 ticks show 15 slides, which is three whole rounds of five.
        show.run(QStringLiteral("P") + QString(14, u'T'));
        const QList<int> rows = show.shownRows();
        QCOMPARE(rows.size(), 15);
        QSet<QList<int>> rounds;
        for (int r = 0; r < 3; ++r) {
            QList<int> round = rows.mid(qsizetype(r) * 5, 5);
            rounds.insert(round);
            std::sort(round.begin(), round.end());
            // Each round, sorted, holds every row exactly once.
            QCOMPARE(round, (QList<int>{0, 1, 2, 3, 4}));
        }
        // No slide is shown twice in a row, including across the seam between two rounds.
        for (qsizetype i = 1; i < rows.size(); ++i)
            QVERIFY(rows[i] != rows[i - 1]);
        // At least two of the three rounds differ in order, so the rounds are not one fixed
        // permutation repeated.
        QVERIFY(rounds.size() > 1);
        // Shuffling never reorders the list itself, and the boxes still count list rows.
        QCOMPARE(show.list.paths(), show.paths);
        QCOMPARE(show.playback.indexText(), QString::number(rows.last() + 1));
        QCOMPARE(show.marked(), QList<int>{rows.last()});

        // Previous and Back retrace the order played.
        show.run(QStringLiteral("VV"));
        QCOMPARE(show.shownRows().mid(15), (QList<int>{rows[13], rows[12]}));
        // Back from rows[12] shows rows[11] at once, and a backward tick goes on to rows[10].
        show.run(QStringLiteral("BT"));
        QCOMPARE(show.shownRows().mid(17), (QList<int>{rows[11], rows[10]}));
        // Forward again replays what was played.
        show.run(QStringLiteral("PT"));
        QCOMPARE(show.shownRows().mid(19), (QList<int>{rows[11], rows[12]}));

        // Turned off, the show goes on in list order from the slide on screen.
        show.playback.setShuffle(false);
        // Once shuffle is off, the tick steps to the next list row after rows[12], wrapping at 5.
        show.run(QStringLiteral("T"));
        QCOMPARE(show.shownRows().last(), (rows[12] + 1) % 5);
    }

    // Shuffled and stopping at the end: a round, then the show pauses; Play begins the
    // next round with another slide.
    void shuffleStopsAfterARound()
    {
        Show show({"a.bmp", "b.bmp", "c.bmp", "d.bmp"});
        show.playback.setRandomSource(testing::seededRandom(7));
        show.playback.setShuffle(true);
        show.playback.setAtEnd(AtEnd::Stop);
        // Play shows the first slide and three ticks show the other three. The fourth tick ends
        // the round by pausing, so only four rows are shown.
        show.run(QStringLiteral("PTTTT"));
        QList<int> round = show.shownRows();
        QCOMPARE(round.size(), 4);
        QCOMPARE(show.playback.playState(), PlayState::Paused);
        const int last = round.last();
        std::sort(round.begin(), round.end());
        QCOMPARE(round, (QList<int>{0, 1, 2, 3}));
        show.run(QStringLiteral("P"));
        QCOMPARE(show.playback.playState(), PlayState::Forward);
        // The next round, started by Play, must not open with the slide that ended the last one.
        QVERIFY(show.shownRows().last() != last);
    }

    // Slides added to the list during a shuffled show join the round; a slide chosen
    // in the list is played now and the order goes on from it.
    void shuffleFollowsTheList()
    {
        Show show({"a.bmp", "b.bmp"});
        show.playback.setRandomSource(testing::seededRandom(5));
        show.playback.setShuffle(true);
        // N shows one of the two rows while the show stays stopped.
        show.run(QStringLiteral("N"));
        const int first = show.shownRows().last();
        const QStringList more{
            testing::writePicture(show.dir, QStringLiteral("c.bmp"), QSize(4, 3)),
            testing::writePicture(show.dir, QStringLiteral("d.bmp"), QSize(4, 3))};
        // c and d sort after a and b, so the existing rows keep their numbers. show.paths is
        // extended to match the list.
        show.list.addPaths(more);
        show.paths.append(more);
        show.run(QStringLiteral("NNN"));
        // The three later slides plus the first make one round of four, the two newcomers
        // included.
        QList<int> round = show.shownRows().mid(1);
        round.append(first);
        std::sort(round.begin(), round.end());
        QCOMPARE(round, (QList<int>{0, 1, 2, 3}));

        // Row 1 is played now. N moves on to whatever the order brings after it, and V must come
        // back to row 1.
        show.playback.showEntry(1);
        show.run(QStringLiteral("NV"));
        QCOMPARE(show.shownRows().last(), 1);
    }

    // With shuffle on, the slide decoded ahead is the one the order brings next.
    void shuffleDecodesTheNextOfItsOrderAhead()
    {
        Show show({"a.bmp", "b.bmp", "c.bmp", "d.bmp"});
        show.playback.setRandomSource(testing::seededRandom(13));
        show.playback.setShuffle(true);
        for (int i = 0; i < 9; ++i) {
            show.run(QStringLiteral("N"));
            // The first prefetched path is the slide decoded ahead as next.
            const QString ahead = show.display.prefetched.last().first();
            show.run(QStringLiteral("N"));
            // The next step must show exactly that path, checked nine times across more than two
            // rounds of four.
            QCOMPARE(show.display.shown.last(), ahead);
        }
    }

    void stateTable_data()
    {
        // States are ints here. The cast in stateTable shows that 0 is Stopped, 1 Forward, 2
        // Paused and 3 Backward.
        QTest::addColumn<int>("from");
        QTest::addColumn<Command>("command");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("index");

        const Command play = &PlaybackController::playForward;
        const Command back = &PlaybackController::playBackward;
        const Command pause = &PlaybackController::pausePlay;
        const Command stop = &PlaybackController::stopPlay;
        const Command next = &PlaybackController::stepNext;
        const Command prev = &PlaybackController::stepPrevious;
        const Command tick = &PlaybackController::timerTick;
        // The typed number is one-based, so "2" goes to row 1.
        const Command goTo2 = [](PlaybackController &p) {
            p.setIndexText(QStringLiteral("2"));
            p.goToSlide();
        };
        // Starting points: stopped (no slide), forward at 0, paused at 0, backward at 2.
        struct Row {
            const char *name;
            int from;
            Command command;
            int state;
            int index;
        };
        // Each row gives a name, the starting state, the command, the expected state and the
        // expected current index.
        const Row rows[] = {
            {"stopped play", 0, play, 1, 0},    {"stopped back", 0, back, 3, 2},
            {"stopped pause", 0, pause, 0, -1}, {"stopped stop", 0, stop, 0, -1},
            {"stopped next", 0, next, 0, 0},    {"stopped prev", 0, prev, 0, 2},
            {"stopped tick", 0, tick, 0, -1},   {"stopped goto", 0, goTo2, 0, 1},
            {"forward play", 1, play, 1, 1},    {"forward back", 1, back, 3, 2},
            {"forward pause", 1, pause, 2, 0},  {"forward stop", 1, stop, 0, -1},
            {"forward next", 1, next, 1, 1},    {"forward prev", 1, prev, 1, 2},
            {"forward tick", 1, tick, 1, 1},    {"forward goto", 1, goTo2, 1, 1},
            {"paused play", 2, play, 1, 1},     {"paused back", 2, back, 3, 2},
            {"paused pause", 2, pause, 2, 0},   {"paused stop", 2, stop, 0, -1},
            {"paused next", 2, next, 2, 1},     {"paused prev", 2, prev, 2, 2},
            {"paused tick", 2, tick, 2, 0},     {"paused goto", 2, goTo2, 2, 1},
            {"backward play", 3, play, 1, 0},   {"backward back", 3, back, 3, 1},
            {"backward pause", 3, pause, 2, 2}, {"backward stop", 3, stop, 0, -1},
            {"backward next", 3, next, 3, 0},   {"backward prev", 3, prev, 3, 1},
            {"backward tick", 3, tick, 3, 1},   {"backward goto", 3, goTo2, 3, 1},
        };
        // newRow needs a name for each row, and Row.name gives it.
        for (const Row &row : rows)
            QTest::newRow(row.name) << row.from << row.command << row.state << row.index;
    }
    void stateTable()
    {
        QFETCH(int, from);
        QFETCH(Command, command);
        QFETCH(int, state);
        QFETCH(int, index);
        Show show;
        // Paused is reached through forward, which is why from values 1 and 2 both start with
        // playForward.
        if (from == 1 || from == 2)
            show.playback.playForward();
        if (from == 2)
            show.playback.pausePlay();
        if (from == 3)
            show.playback.playBackward();
        // This check guards the setup itself before the command under test runs.
        QCOMPARE(int(show.playback.playState()), from);

        command(show.playback);

        QCOMPARE(int(show.playback.playState()), state);
        QCOMPARE(show.playback.currentIndex(), index);
        // The timer runs exactly while playing.
        QCOMPARE(show.playback.showTimer().isActive(), state == 1 || state == 3);
    }

    void everyCommandOnAnEmptyListChangesNothing_data()
    {
        QTest::addColumn<Command>("command");
        // Each command is run once against an empty list.
        QTest::newRow("play") << Command(&PlaybackController::playForward);
        QTest::newRow("back") << Command(&PlaybackController::playBackward);
        QTest::newRow("pause") << Command(&PlaybackController::pausePlay);
        QTest::newRow("stop") << Command(&PlaybackController::stopPlay);
        QTest::newRow("next") << Command(&PlaybackController::stepNext);
        QTest::newRow("prev") << Command(&PlaybackController::stepPrevious);
        QTest::newRow("tick") << Command(&PlaybackController::timerTick);
        QTest::newRow("show") << Command(&PlaybackController::showCurrentSlide);
        QTest::newRow("goto") << Command([](PlaybackController &p) {
            p.setIndexText(QStringLiteral("1"));
            p.goToSlide();
        });
    }
    void everyCommandOnAnEmptyListChangesNothing()
    {
        QFETCH(Command, command);
        // An empty list is passed explicitly, so the fixture writes no pictures.
        Show show(QStringList{});
        QSignalSpy states(&show.playback, &PlaybackController::playStateChanged);
        QSignalSpy indexTexts(&show.playback, &PlaybackController::indexTextChanged);
        QSignalSpy indexes(&show.playback, &PlaybackController::currentIndexChanged);

        command(show.playback);

        // No signal may fire: the state stays Stopped, nothing is shown, raised or hidden, and the
        // timer stays off.
        QVERIFY(states.isEmpty());
        QVERIFY(indexTexts.isEmpty());
        QVERIFY(indexes.isEmpty());
        QCOMPARE(show.playback.playState(), PlayState::Stopped);
        QVERIFY(!show.playback.showTimer().isActive());
        QVERIFY(show.display.shown.isEmpty());
        // raised and hidden are added so that one check covers both.
        QCOMPARE(show.display.raised + show.display.hidden, 0);
    }

    void stopHidesUnmarksAndKeepsTheLabel()
    {
        Show show;
        show.playback.playForward();
        show.playback.timerTick();
        // The show stops after slide 1 is shown.
        show.playback.stopPlay();
        // Stop hides the display once, clears the mark, sets the current index to -1 and the
        // number box to "0", but keeps the last file name.
        QCOMPARE(show.display.hidden, 1);
        QVERIFY(show.marked().isEmpty());
        QCOMPARE(show.playback.currentIndex(), -1);
        QCOMPARE(show.playback.indexText(), QStringLiteral("0"));
        QCOMPARE(show.playback.fileLabel(), show.paths[1]);
        QVERIFY(!show.playback.showTimer().isActive());
        // A new show starts again from the first slide.
        show.playback.playForward();
        // Play after Stop begins at row 0, not after the slide shown last.
        QCOMPARE(show.display.shown.last(), show.paths[0]);
    }

    void nextWhileStoppedShowsWithoutStartingTheShow()
    {
        Show show;
        QSignalSpy states(&show.playback, &PlaybackController::playStateChanged);
        // Next from stopped shows row 0 but does not start the timer or change the play state.
        show.playback.stepNext();
        QCOMPARE(show.display.shown, QStringList{show.paths[0]});
        QVERIFY(!show.playback.showTimer().isActive());
        QVERIFY(states.isEmpty());
    }

    // A slide that cannot be shown, gone or undecodable, is passed over: the earlier
    // picture stays, nothing is marked, the boxes keep their text, the show goes on.
    void slideThatCannotBeShownIsPassedOver_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("file deleted") << true;
        QTest::newRow("picture undecodable") << false;
    }
    void slideThatCannotBeShownIsPassedOver()
    {
        QFETCH(bool, deleted);
        Show show;
        // Both cases make row 1 unshowable: either its file is removed or the fake display is told
        // it cannot decode it.
        if (deleted)
            QVERIFY(QFile::remove(show.paths[1]));
        else
            show.display.undecodable.append(show.paths[1]);
        show.playback.playForward();
        show.playback.timerTick();

        // The index still advances to row 1, so the show keeps its place in the list.
        QCOMPARE(show.playback.currentIndex(), 1);
        // Nothing new was shown: row 0's picture stays. The mark is cleared, and the boxes still
        // say "1" and row 0's path.
        QCOMPARE(show.display.shown, QStringList{show.paths[0]});
        QVERIFY(show.marked().isEmpty());
        QCOMPARE(show.playback.indexText(), QStringLiteral("1"));
        QCOMPARE(show.playback.fileLabel(), show.paths[0]);

        // The next tick passes on to row 2 as usual.
        show.playback.timerTick();
        QCOMPARE(show.display.shown.last(), show.paths[2]);
        QCOMPARE(show.marked(), QList<int>{2});
    }

    void hiddenFilesAndFoldersCountAsMissing()
    {
        // A dot-named file and a directory named like a picture are both in the list, and neither
        // counts as showable.
        Show show({".hidden.bmp"});
        QDir(show.dir.path()).mkdir(QStringLiteral("folder.bmp"));
        show.list.addPath(show.dir.filePath(QStringLiteral("folder.bmp")));
        show.playback.stepNext();
        show.playback.stepNext();
        // Two Next steps reach both entries, yet nothing is shown.
        QVERIFY(show.display.shown.isEmpty());
    }

    void goToSlide_data()
    {
        // Unless the row is stopped, Next first shows row 0, so a successful go-to makes two shows
        // in all.
        QTest::addColumn<bool>("stopped"); // otherwise slide 1 is current
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("shownCount");
        QTest::newRow("in range") << false << "3" << 2 << "3" << 2;
        QTest::newRow("blanks first") << false << "  2" << 1 << "2" << 2;
        // "2.5" rounds half to even, giving 2 and so row 1.
        QTest::newRow("half goes even, down") << false << "2.5" << 1 << "2" << 2;
        // "3.5" rounds to 4, which is past three slides, so the entry falls back to row 0 and the
        // box reads "1".
        QTest::newRow("half goes even, up out of range") << false << "3.5" << 0 << "1" << 2;
        // Zero, negative, non-numeric, too-high and huge numbers are all rejected the same way:
        // row 0 is shown again and the box reads "1".
        QTest::newRow("zero") << false << "0" << 0 << "1" << 2;
        QTest::newRow("negative") << false << "-3" << 0 << "1" << 2;
        QTest::newRow("no digits") << false << "abc" << 0 << "1" << 2;
        QTest::newRow("above count") << false << "4" << 0 << "1" << 2;
        QTest::newRow("far above range") << false << "1e30" << 0 << "1" << 2;
        // With nothing on screen a bad number shows nothing. The index stays -1 and the box goes
        // back to "0".
        QTest::newRow("stopped, rejected") << true << "9" << -1 << "0" << 0;
        QTest::newRow("stopped, accepted") << true << "2" << 1 << "2" << 1;
    }
    void goToSlide()
    {
        QFETCH(bool, stopped);
        QFETCH(QString, typed);
        QFETCH(int, index);
        QFETCH(QString, text);
        QFETCH(int, shownCount);
        Show show;
        if (!stopped)
            show.playback.stepNext();
        show.playback.setIndexText(typed);
        show.playback.goToSlide();
        QCOMPARE(show.playback.currentIndex(), index);
        QCOMPARE(show.playback.indexText(), text);
        QCOMPARE(show.display.shown.size(), shownCount);
        // Going to a slide never starts the show's timer.
        QVERIFY(!show.playback.showTimer().isActive());
    }

    void applyDisplayTime_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("interval");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("slider");
        // Zero, negative and non-numeric input fall back to 1 s.
        QTest::newRow("zero") << "0" << 1000 << "1" << 1;
        QTest::newRow("negative") << "-5" << 1000 << "1" << 1;
        QTest::newRow("no digits") << "x" << 1000 << "1" << 1;
        QTest::newRow("in slider range") << "4" << 4000 << "4" << 4;
        QTest::newRow("slider end") << "10" << 10000 << "10" << 10;
        // 30 s is kept as typed, while the slider is pinned at its end, 10.
        QTest::newRow("past slider, kept as typed") << "30" << 30000 << "30" << 10;
        QTest::newRow("longest") << "65" << 65000 << "65" << 10;
        // Anything above 65 s is cut to 65, and the text is rewritten to match.
        QTest::newRow("too long") << "70" << 65000 << "65" << 10;
        QTest::newRow("far too long") << "1e99" << 65000 << "65" << 10;
        // "2.5" rounds half to even to 2000 ms. The text keeps "2.5" as typed.
        QTest::newRow("half goes even") << "2.5" << 2000 << "2.5" << 2;
    }
    void applyDisplayTime()
    {
        QFETCH(QString, typed);
        QFETCH(int, interval);
        QFETCH(QString, text);
        QFETCH(int, slider);
        Show show;
        show.playback.setTimerText(typed);
        show.playback.applyDisplayTime();
        QCOMPARE(show.playback.showTimer().interval(), interval);
        QCOMPARE(show.playback.timerText(), text);
        QCOMPARE(show.playback.sliderValue(), slider);
        // Setting the time only configures the timer and never starts it.
        QVERIFY(!show.playback.showTimer().isActive()); // enabling is not its business
    }

    void sliderSetsTheTimeAfterATypedLongTime()
    {
        Show show;
        // The typed 30 s leaves the slider at 10 while the time stays 30 s.
        show.playback.setTimerText(QStringLiteral("30"));
        show.playback.applyDisplayTime();
        QSignalSpy texts(&show.playback, &PlaybackController::timerTextChanged);
        // Moving the slider replaces the typed time: the text becomes "4", the interval 4000 ms,
        // and the text signal fires once.
        show.playback.takeTimeFromSlider(4);
        QCOMPARE(show.playback.timerText(), QStringLiteral("4"));
        QCOMPARE(show.playback.showTimer().interval(), 4000);
        QCOMPARE(texts.size(), 1);
    }

    void timeWorksOnAnEmptyList()
    {
        // The interval is set even with no slides in the list.
        Show show(QStringList{});
        show.playback.setTimerText(QStringLiteral("7"));
        show.playback.applyDisplayTime();
        QCOMPARE(show.playback.showTimer().interval(), 7000);
    }

    // With a transition the show time counts from the slide on screen (its transition
    // over): no count runs while a picture is on its way, and every way a slide ends
    // (shown, undecodable, gone) starts it again; paused or stopped, nothing does.
    void withATransitionTheTimeCountsFromTheSlideOnScreen_data()
    {
        // Each row ends the second slide differently: shown, undecodable or its file removed.
        QTest::addColumn<QString>("second"); // how the second slide ends
        QTest::newRow("shown") << "shown";
        QTest::newRow("undecodable") << "undecodable";
        QTest::newRow("gone") << "gone";
    }
    void withATransitionTheTimeCountsFromTheSlideOnScreen()
    {
        QFETCH(QString, second);
        Show show;
        const QTimer &timer = show.playback.showTimer();
        show.playback.setTransition(TransitionStyle::Crossfade, 700);
        // setTransition passes the style and its duration on to the display.
        QCOMPARE(show.display.transition, TransitionStyle::Crossfade);
        QCOMPARE(show.display.transitionMs, 700);
        if (second == QLatin1String("undecodable"))
            show.display.undecodable.append(show.paths[1]);
        if (second == QLatin1String("gone"))
            QVERIFY(QFile::remove(show.paths[1]));
        // From here on no picture completes until complete() is called, which stands for a
        // transition ending.
        show.display.deferred = true;

        show.playback.playForward();
        // The timer does not count while the first picture is still on its way.
        QVERIFY(!timer.isActive());
        show.display.complete();
        QVERIFY(timer.isActive());
        show.playback.timerTick();
        QCOMPARE(show.playback.currentIndex(), 1);
        // A removed file is passed over without asking the display, so the timer restarts at once.
        // Shown and undecodable slides restart it only on completion.
        if (second != QLatin1String("gone")) {
            QVERIFY(!timer.isActive());
            show.display.complete();
        }
        QVERIFY(timer.isActive());

        // Paused while the next picture is on its way, the show stays paused.
        show.playback.timerTick();
        show.playback.pausePlay();
        show.display.complete();
        QVERIFY(!timer.isActive());
        // The picture still lands on screen; only the timer stays off.
        QCOMPARE(show.display.shown.last(), show.paths[2]);
    }

    // Without a transition the timer keeps its even pace, whatever a picture costs.
    void withoutATransitionTheTimerKeepsItsPace()
    {
        Show show;
        show.playback.setTransition(TransitionStyle::Crossfade, 500);
        // Setting None after Crossfade must undo the waiting behaviour.
        show.playback.setTransition(TransitionStyle::None, 500);
        show.display.deferred = true;
        show.playback.playForward();
        // With a deferred display and no transition, the timer keeps running through Play and
        // through a tick.
        QVERIFY(show.playback.showTimer().isActive());
        show.playback.timerTick();
        QVERIFY(show.playback.showTimer().isActive());
    }

    // A picture that joins a running show takes its sorted place; the slide on screen
    // stays the current one, its number and mark moving with it, and the show goes on
    // from it and reaches the newcomer.
    void aJoiningPictureKeepsTheSlideOnScreen_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("current");
        QTest::addColumn<QStringList>("then");
        // The list is a, c, e, and "PT" leaves c current on row 1. b joins in front of it, so c
        // moves to row 2 and the ticks show e, a, b, c.
        QTest::addRow("in front") << QStringLiteral("b.bmp") << 2
                                  << QStringList{"e", "a", "b", "c"};
        // d joins behind c, so c stays on row 1 and the following ticks reach d first.
        QTest::addRow("behind") << QStringLiteral("d.bmp") << 1 << QStringList{"d", "e", "a", "c"};
        // c.bmp is joined again without writing a new file, so the list holds two c rows and the
        // show goes from one to the other.
        QTest::addRow("a twin") << QStringLiteral("c.bmp") << 1 << QStringList{"c", "e", "a", "c"};
    }
    void aJoiningPictureKeepsTheSlideOnScreen()
    {
        QFETCH(QString, name);
        QFETCH(int, current);
        QFETCH(QStringList, then);
        Show show({"a.bmp", "c.bmp", "e.bmp"});
        show.run(QStringLiteral("PT"));
        const QString newcomer = show.dir.filePath(name);
        // The twin reuses the file that already exists.
        if (name != QLatin1String("c.bmp"))
            testing::writePicture(show.dir, name, QSize(4, 3));
        QSignalSpy texts(&show.playback, &PlaybackController::indexTextChanged);
        QVERIFY(show.playback.joinEntry(newcomer));

        QCOMPARE(show.list.count(), 4);
        QCOMPARE(show.playback.currentIndex(), current);
        QCOMPARE(show.list.path(current), show.paths[1]);
        QCOMPARE(show.playback.indexText(), QString::number(current + 1));
        // The number signal fires only when the current row actually moved.
        QCOMPARE(texts.size(), current == 1 ? 0 : 1);
        QCOMPARE(show.marked(), QList<int>{current});
        QCOMPARE(show.playback.playState(), PlayState::Forward);
        // Only the four ticks after the join are compared.
        show.display.shown.clear();
        show.run(QStringLiteral("TTTT"));
        QStringList shown;
        // baseName drops both the folder and ".bmp".
        for (const QString &path : std::as_const(show.display.shown))
            shown.append(QFileInfo(path).baseName());
        QCOMPARE(shown, then);
    }

    // A picture still loading when another joins in front is marked and numbered in its
    // new row once it is on screen.
    void aJoinWhileLoadingMarksTheNewRow()
    {
        Show show({"a.bmp", "c.bmp"});
        show.display.deferred = true;
        show.playback.stepNext();
        show.display.complete();
        // c is requested on row 1 but not yet on screen.
        show.playback.stepNext(); // c, still loading
        QCOMPARE(show.playback.currentIndex(), 1);
        QVERIFY(show.playback.joinEntry(
            testing::writePicture(show.dir, QStringLiteral("b.bmp"), QSize(4, 3))));
        // Joining b in front moves the pending slide's row to 2 before its picture arrives.
        QCOMPARE(show.playback.currentIndex(), 2);
        show.display.complete();
        // Once it completes, the mark and the box use the new row (2, shown as "3"). The file
        // label is c's path, since show.paths was never updated.
        QCOMPARE(show.marked(), QList<int>{2});
        QCOMPARE(show.playback.indexText(), QStringLiteral("3"));
        QCOMPARE(show.playback.fileLabel(), show.paths[1]);
    }

    // Shuffled, the newcomer is played in the rest of the round: every slide of the
    // round once, the newcomer among them.
    void aShuffledShowPlaysTheNewcomerThisRound()
    {
        Show show({"a.bmp", "c.bmp", "e.bmp", "g.bmp"});
        show.playback.setRandomSource(testing::seededRandom(27));
        show.playback.setShuffle(true);
        // Play and one tick show two of the four slides.
        show.run(QStringLiteral("PT"));
        const QString newcomer =
            testing::writePicture(show.dir, QStringLiteral("d.bmp"), QSize(4, 3));
        QVERIFY(show.playback.joinEntry(newcomer));
        // After the join, the current index still points at the picture on screen.
        QCOMPARE(show.list.path(show.playback.currentIndex()), show.display.shown.last());
        // Three more ticks finish the round of five, which now includes the newcomer.
        show.run(QStringLiteral("TTT"));
        QStringList round = show.display.shown;
        QVERIFY(round.contains(newcomer));
        std::sort(round.begin(), round.end());
        // Sorted, the round's paths equal the list's paths, so every slide is shown exactly once.
        QCOMPARE(round, show.list.paths());
    }

    void realTimerAdvancesTheShow()
    {
        Show show;
        // A 1 s interval keeps the real wait short.
        show.playback.setTimerText(QStringLiteral("1"));
        show.playback.applyDisplayTime();
        QSignalSpy indexes(&show.playback, &PlaybackController::currentIndexChanged);
        show.playback.playForward();
        QVERIFY(indexes.wait(3000)); // the first tick moves on to slide 2
        // QTRY_COMPARE polls until the index reaches 1 or its own timeout runs out.
        QTRY_COMPARE(show.playback.currentIndex(), 1);
    }
};

// No GUI application is created, which is enough since the display is a fake.
QTEST_GUILESS_MAIN(PlaybackControllerTest)
#include "tst_playback_controller.moc"
