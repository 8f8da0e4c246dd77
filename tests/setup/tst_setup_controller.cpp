// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/session.h"
#include "player/slide_display.h"
#include "support/fake_services.h"

#include <QDir>
#include <QTest>

using namespace vantaloop;

namespace {

// Ten real pictures 0.bmp to 9.bmp in the list.
struct Setup {
    QTemporaryDir dir;
    testing::FakeServices fakes;
    // Session is built from fakes and dir, so those two members must stay declared above it:
    // members are initialised in declaration order.
    Session session{fakes.services(), dir.path()};
    testing::ScriptedPrompts &prompts = fakes.prompts;
    // These references point into session and are valid only while this Setup lives.
    SlideListModel &list = session.slideList();
    QItemSelectionModel &selection = session.selection();
    PlaybackController &playback = session.playback();
    DocumentController &document = session.document();
    SetupController &setup = session.setup();
    // Records the path of each picture the playback shows; the tests read it through shown.
    testing::ShownPictures display;

    // With the default of 10, this writes 0.bmp to 9.bmp, each 2 × 2 pixels, into the temporary
    // folder.
    explicit Setup(int pictures = 10)
    {
        QStringList paths;
        for (int i = 0; i < pictures; ++i)
            paths.append(testing::writePicture(dir, QStringLiteral("%1.bmp").arg(i), QSize(2, 2)));
        list.addPaths(paths);
        // The display is attached only after the list is filled, so shown is still empty when a
        // test begins.
        playback.setDisplay(&display);
    }
    void select(std::initializer_list<int> rows)
    {
        // Earlier rows are dropped first, so select({2, 3}) leaves exactly rows 2 and 3 selected.
        selection.clearSelection();
        for (int row : rows)
            selection.select(list.index(row), QItemSelectionModel::Select);
    }
};

} // namespace

class SetupControllerTest : public QObject {
    Q_OBJECT

private slots:
    // A drop adds as Add does: the pictures in their sorted places, everything below a
    // dropped folder, the list marked as changed; what is neither a picture nor a folder
    // is counted and named in one message.
    void dropAddsAsAddDoes()
    {
        Setup s(2);
        QDir(s.dir.path()).mkpath(QStringLiteral("drop/deep"));
        const QString png = testing::writePicture(s.dir, QStringLiteral("drop/deep/p.png"), {2, 2});
        const QString gif = testing::writePicture(s.dir, QStringLiteral("drop/g.gif"), {2, 2});
        const QString note = testing::writeFile(s.dir, QStringLiteral("note.txt"), "x");
        const QString song = testing::writeFile(s.dir, QStringLiteral("song.mp3"), "x");
        // Only the two pictures inside the dropped folder count; note.txt and song.mp3 are passed
        // over and named in the message instead.
        QCOMPARE(s.setup.addDropped({note, s.dir.filePath(QStringLiteral("drop")), song}), 2);
        // The new pictures follow the two from Setup, and drop/deep/p.png sorts before drop/g.gif.
        QCOMPARE(s.list.paths(), (QStringList{s.list.path(0), s.list.path(1), png, gif}));
        QVERIFY(s.document.modified());
        QCOMPARE(s.prompts.messages.size(), 1);
        QVERIFY2(s.prompts.messages.first().startsWith(QStringLiteral("2 of the items")),
                 qPrintable(s.prompts.messages.first()));
        QVERIFY(s.prompts.messages.first().contains(note));
        QVERIFY(s.prompts.messages.first().contains(song));
    }

    // Items passed over are named in one message: first those that do not exist, then
    // those that are neither pictures nor folders, each in the singular or the plural.
    void passedOverItemsAreNamed_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("message");
        // %1 stands for the temporary folder's path. 0.bmp exists, so only gone.jpg is named.
        QTest::newRow("one missing")
            << QStringList{"gone.jpg", "0.bmp"}
            << "1 of the items given does not exist and was passed over:\n%1/gone.jpg";
        QTest::newRow("two missing")
            << QStringList{"gone.jpg", "away.png"}
            << "2 of the items given do not exist and were passed over:\n%1/gone.jpg\n%1/away.png";
        QTest::newRow("one of neither kind")
            << QStringList{"note.txt"}
            << "1 of the items given is neither a picture nor a folder and was passed over:\n"
               "%1/note.txt";
        // Missing items come first even though note.txt is given first, and a blank line separates
        // the two groups.
        QTest::newRow("both, two of neither kind")
            << QStringList{"note.txt", "gone.jpg", "song.mp3"}
            << "1 of the items given does not exist and was passed over:\n%1/gone.jpg\n\n"
               "2 of the items given are neither pictures nor folders and were passed over:\n"
               "%1/note.txt\n%1/song.mp3";
    }
    void passedOverItemsAreNamed()
    {
        QFETCH(QStringList, items);
        QFETCH(QString, message);
        Setup s(1);
        testing::writeFile(s.dir, QStringLiteral("note.txt"), "x");
        testing::writeFile(s.dir, QStringLiteral("song.mp3"), "x");
        // Makes each name absolute inside the temporary folder, so the missing ones are looked for
        // there.
        for (QString &item : items)
            item = s.dir.filePath(item);
        s.setup.addDropped(items);
        // Exactly one message is expected, with %1 filled in.
        QCOMPARE(s.prompts.messages, QStringList{message.arg(s.dir.path())});
    }

    // The current number stays: after removing entries in front of it, it names
    // another file.
    void removeKeepsTheCurrentNumber()
    {
        Setup s;
        // The number box counts from 1, so "8" goes to index 7. After rows 2 and 3 are removed,
        // index 7 holds the former tenth file and the box still reads "8".
        s.playback.setIndexText(QStringLiteral("8"));
        s.playback.goToSlide();
        const QString formerNine = s.list.path(9);
        s.select({2, 3});
        s.setup.removeSelected();
        QCOMPARE(s.list.count(), 8);
        QCOMPARE(s.playback.currentIndex(), 7);
        QCOMPARE(s.list.path(7), formerNine);
        QCOMPARE(s.playback.indexText(), QStringLiteral("8"));
        QVERIFY(s.document.modified());
    }

    void removingTheTailMovesTheCurrentSlideToTheLast()
    {
        Setup s;
        // "10" goes to index 9. Removing rows 7 to 9 leaves 7 entries, so the current slide moves
        // to index 6 and the box reads "7".
        s.playback.setIndexText(QStringLiteral("10"));
        s.playback.goToSlide();
        s.select({7, 8, 9});
        s.setup.removeSelected();
        QCOMPARE(s.playback.currentIndex(), 6);
        QCOMPARE(s.playback.indexText(), QStringLiteral("7"));
    }

    void removingEverythingStopsTheTimerButNotThePlayState()
    {
        Setup s;
        s.playback.playForward();
        QVERIFY(s.playback.showTimer().isActive());
        // Selects all ten rows, from 0 to 9, in one range.
        s.selection.select(QItemSelection(s.list.index(0), s.list.index(9)),
                           QItemSelectionModel::Select);
        s.setup.removeSelected();
        QCOMPARE(s.list.count(), 0);
        // With no entries, the index is -1 and the box shows "0". The timer stops, but the play
        // state stays Forward.
        QCOMPARE(s.playback.currentIndex(), -1);
        QCOMPARE(s.playback.indexText(), QStringLiteral("0"));
        QVERIFY(!s.playback.showTimer().isActive());
        QCOMPARE(s.playback.playState(), PlayState::Forward);
    }

    void removeWithNothingSelectedStillMarksTheListChanged()
    {
        Setup s;
        // Nothing is removed, yet the list is still marked as changed.
        s.setup.removeSelected();
        QCOMPARE(s.list.count(), 10);
        QVERIFY(s.document.modified());
    }

    void clearStopsTheShowAndEmptiesTheNumberBox()
    {
        Setup s;
        s.playback.playForward();
        // Unlike removing every entry, clearing also stops the show and leaves the box empty
        // rather than "0".
        s.setup.clearList();
        QCOMPARE(s.list.count(), 0);
        QCOMPARE(s.playback.playState(), PlayState::Stopped);
        QCOMPARE(s.playback.currentIndex(), -1);
        QCOMPARE(s.playback.indexText(), QString());
        QVERIFY(!s.document.modified()); // Clear is not an edit to be saved
    }

    void clearOnAnEmptyListLeavesThePlayState()
    {
        Setup s(0);
        s.setup.clearList();
        QCOMPARE(s.playback.indexText(), QString());
        QCOMPARE(s.playback.playState(), PlayState::Stopped);
    }

    void doubleClickDuringAShowContinuesFromThere()
    {
        Setup s;
        s.playback.playForward();
        // Jumping during a show shows entry 4 at once, and the box reads "5". The next tick goes
        // on to entry 5 and the show keeps playing forward.
        s.playback.showEntry(4);
        QCOMPARE(s.playback.currentIndex(), 4);
        QCOMPARE(s.playback.indexText(), QStringLiteral("5"));
        QCOMPARE(s.display.shown.last(), s.list.path(4));
        s.playback.timerTick();
        QCOMPARE(s.display.shown.last(), s.list.path(5));
        QCOMPARE(s.playback.playState(), PlayState::Forward);
    }

    void doubleClickWithoutAFocusedEntry()
    {
        Setup s;
        // -1 stands for no focused entry: nothing is shown and the box reads "0".
        s.playback.showEntry(-1);
        QCOMPARE(s.playback.currentIndex(), -1);
        QCOMPARE(s.playback.indexText(), QStringLiteral("0"));
        QVERIFY(s.display.shown.isEmpty());
    }

    void addMarksTheListChangedEvenWhenNothingIsAdded()
    {
        Setup s(0);
        // An empty add returns 0 and asks nothing, but it still marks the list as changed.
        QCOMPARE(s.setup.addFiles({}), 0);
        QVERIFY(s.document.modified());
        QVERIFY(s.prompts.messages.isEmpty());
    }

    void addPastTheLimitSaysHowManyWereLeftOut()
    {
        Setup s(0);
        QStringList paths;
        // Fills the list to two below the limit.
        for (int i = 0; i < SlideListModel::MaxEntries - 2; ++i)
            paths.append(QStringLiteral("/p/%1").arg(i));
        s.setup.addFiles(paths);
        // Of the five paths, only two fit under MaxEntries. The other three are reported in a
        // single message.
        QCOMPARE(s.setup.addFiles({"/q/1", "/q/2", "/q/3", "/q/4", "/q/5"}), 2);
        QCOMPARE(s.list.count(), SlideListModel::MaxEntries);
        QCOMPARE(s.prompts.messages.size(), 1);
        QVERIFY(s.prompts.messages.first().contains(QStringLiteral("3 of the files")));
    }
};

QTEST_GUILESS_MAIN(SetupControllerTest)
#include "tst_setup_controller.moc"
