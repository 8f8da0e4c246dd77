// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/live_session.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

using namespace vantaloop;
using testing::Live;

namespace {

QStringList names(const QStringList &paths, const QString &folder)
{
    QStringList result;
    for (const QString &path : paths)
        result.append(QDir(folder).relativeFilePath(path));
    return result;
}

} // namespace

class LiveFoldersTest : public QObject {
    Q_OBJECT

private slots:
    // A complete picture joins in its sorted place and marks the list changed, however it
    // arrives: written and closed, moved in whole, renamed from a hidden partial file
    // (as copying tools do), or linked in.
    void aCompletePictureJoinsInItsPlace_data()
    {
        QTest::addColumn<QString>("how");
        for (const char *how : {"written", "moved in", "renamed from partial", "linked"})
            QTest::newRow(how) << QString::fromLatin1(how);
    }
    void aCompletePictureJoinsInItsPlace()
    {
        QFETCH(QString, how);
        Live live;
        live.add(true);
        QCOMPARE(names(live.list.paths(), live.dir.path()),
                 (QStringList{"a.jpg", "c.jpg", "sub/s.jpg"}));
        const QString b = live.path(QStringLiteral("b.jpg"));
        if (how == QLatin1String("written")) {
            live.picture(QStringLiteral("b.jpg"));
        } else if (how == QLatin1String("moved in")) {
            const QString outside =
                testing::writePicture(live.elsewhere, QStringLiteral("b.jpg"), {4, 3}, "JPEG");
            QVERIFY(QFile::rename(outside, b));
        } else if (how == QLatin1String("renamed from partial")) {
            QVERIFY(QFile::rename(live.picture(QStringLiteral(".b.jpg.part")), b));
        } else {
            const QString outside =
                testing::writePicture(live.elsewhere, QStringLiteral("b.jpg"), {4, 3}, "JPEG");
            QVERIFY(QFile::link(outside, b));
        }
        QTRY_COMPARE(names(live.list.paths(), live.dir.path()),
                     (QStringList{"a.jpg", "b.jpg", "c.jpg", "sub/s.jpg"}));
        QVERIFY(live.session.document().modified());
        // Saved over again, it is not a second entry.
        live.picture(QStringLiteral("b.jpg"));
        QVERIFY(live.seenAll());
        QCOMPARE(live.list.paths().count(b), 1);
        QVERIFY(live.fakes.prompts.messages.isEmpty());
    }

    // A file still being written joins only once its writer closes it.
    void aFileBeingWrittenJoinsWhenClosed()
    {
        Live live;
        live.name({live.dir.path()});
        QFile growing(live.path(QStringLiteral("b.jpg")));
        QVERIFY(growing.open(QIODevice::WriteOnly));
        QVERIFY(growing.write(QByteArray(4096, '\xff')) == 4096);
        QVERIFY(growing.flush());
        QVERIFY(live.seenAll());
        QVERIFY(!live.list.paths().contains(growing.fileName()));
        growing.close();
        QTRY_VERIFY(live.list.paths().contains(growing.fileName()));
    }

    // Below the folder, pictures join only where it was added with the folders below it;
    // then a folder made during the show is watched too, and a folder moved in brings
    // the pictures it holds.
    void subFoldersJoinOnlyWhenAddedRecursively_data()
    {
        QTest::addColumn<bool>("recursive");
        QTest::newRow("recursive") << true;
        QTest::newRow("this folder alone") << false;
    }
    void subFoldersJoinOnlyWhenAddedRecursively()
    {
        QFETCH(bool, recursive);
        Live live;
        live.add(recursive, {0, 1});
        const QStringList before = live.list.paths();
        const QString inSub = live.picture(QStringLiteral("sub/t.jpg"));
        QVERIFY(QDir(live.dir.path()).mkpath(QStringLiteral("new/deeper")));
        const QString inNew = live.picture(QStringLiteral("new/n.jpg"));
        QVERIFY(live.seenAll());
        const QString deeper = live.picture(QStringLiteral("new/deeper/d.jpg"));
        QDir(live.elsewhere.path()).mkpath(QStringLiteral("moved"));
        testing::writePicture(live.elsewhere, QStringLiteral("moved/m.jpg"), {4, 3}, "JPEG");
        QVERIFY(QFile::rename(live.elsewhere.filePath(QStringLiteral("moved")),
                              live.path(QStringLiteral("moved"))));
        QVERIFY(live.seenAll());
        const QStringList joined{inNew, deeper, live.path(QStringLiteral("moved/m.jpg")), inSub};
        for (const QString &path : joined)
            QCOMPARE(live.list.paths().contains(path), recursive);
        if (recursive) {
            // Written into the folder made during the show, after it was watched.
            const QString later = live.picture(QStringLiteral("new/deeper/e.jpg"));
            QTRY_VERIFY(live.list.paths().contains(later));
        }
        QVERIFY(std::is_sorted(live.list.paths().cbegin(), live.list.paths().cend(),
                               SlideListModel::lessThan));
        QVERIFY(before.size() < live.list.count());
    }

    // Only the types the folder's pictures were gathered by join: Add with JPG ticked
    // takes no PNG; a folder named on the command line takes every picture type. Hidden
    // files and files that are no pictures never join.
    void onlyTheFiltersTypesJoin_data()
    {
        QTest::addColumn<bool>("named");
        QTest::newRow("added with JPG ticked") << false;
        QTest::newRow("named on the command line") << true;
    }
    void onlyTheFiltersTypesJoin()
    {
        QFETCH(bool, named);
        Live live;
        if (named)
            live.name({live.dir.path()});
        else
            live.add(true);
        const QString png =
            testing::writePicture(live.dir, QStringLiteral("b.png"), QSize(4, 3), "PNG");
        const QString text = testing::writeFile(live.dir, QStringLiteral("b.txt"), "words");
        const QString hidden = live.picture(QStringLiteral(".b.jpg"));
        QVERIFY(live.seenAll());
        QCOMPARE(live.list.paths().contains(png), named);
        QVERIFY(!live.list.paths().contains(text));
        QVERIFY(!live.list.paths().contains(hidden));
    }

    // A list opened from a file watches the folders of its entries, each alone.
    void aListFileWatchesItsEntriesFolders()
    {
        Live live;
        const QString listFile = testing::writeFile(
            live.elsewhere, QStringLiteral("show.vvv"),
            QFile::encodeName(live.path(QStringLiteral("a.jpg")) + QStringLiteral("\r\n") +
                              live.path(QStringLiteral("sub/s.jpg")) + QStringLiteral("\r\n")));
        QVERIFY(live.session.document().openFile(listFile));
        QCOMPARE(live.live.watchedCount(), 2);
        const QString inSub = live.picture(QStringLiteral("sub/t.jpg"));
        QTRY_VERIFY(live.list.paths().contains(inSub));
        QVERIFY(live.seenAll());
        QCOMPARE(names(live.list.paths(), live.dir.path()),
                 (QStringList{"a.jpg", "sub/s.jpg", "sub/t.jpg", "zz1.jpg"}));
    }

    // A folder is watched by its path. Deleted, or renamed away, it is no longer
    // watched (what is written into it under another name stays out); once a folder
    // stands at the path again, made anew, renamed or moved back, copied in whole, also
    // where the folders above it went too, it is watched again and what it holds joins
    // as newcomers.
    void aFolderBackAtItsPathIsWatchedAgain_data()
    {
        QTest::addColumn<QString>("origin"); // below the session's folder
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("recursive");
        for (const char *how : {"deleted, made again", "renamed away, made again",
                                "renamed away and back", "deleted, a tree moved in its place"})
            QTest::newRow(how) << "shots" << QString::fromLatin1(how) << true;
        QTest::newRow("deleted with the folders above, made again")
            << "above/shots"
            << "deleted above, made again" << true;
        QTest::newRow("this folder alone, deleted, made again") << "shots"
                                                                << "deleted, made again" << false;
    }
    void aFolderBackAtItsPathIsWatchedAgain()
    {
        QFETCH(QString, origin);
        QFETCH(QString, how);
        QFETCH(bool, recursive);
        Live live;
        QVERIFY(QDir(live.dir.path()).mkpath(origin + QStringLiteral("/inner")));
        const QString kept = live.picture(origin + QStringLiteral("/kept.jpg"));
        live.picture(origin + QStringLiteral("/inner/deep.jpg"));
        const QString folder = live.path(origin);
        if (recursive) {
            live.name({folder});
        } else {
            QVERIFY(live.session.fileSource().browser().openFolder(folder));
            live.session.setup().addGathered(live.session.fileSource().gather(false, {0}));
        }
        QCOMPARE(live.list.paths().contains(kept), true);
        const int watching = live.live.watchedCount();
        const QString away = live.elsewhere.filePath(QStringLiteral("away"));

        QDir root(live.dir.path());
        QStringList joining; // what must join once the folder is back
        if (how == QLatin1String("deleted, made again")) {
            QVERIFY(QDir(folder).removeRecursively());
            QVERIFY(root.mkpath(origin));
        } else if (how == QLatin1String("deleted above, made again")) {
            QVERIFY(QDir(live.path(QStringLiteral("above"))).removeRecursively());
            QVERIFY(root.mkpath(origin));
        } else if (how == QLatin1String("renamed away, made again")) {
            QVERIFY(root.rename(folder, away));
            // Written into the folder under its new name: not the path watched.
            testing::writePicture(live.elsewhere, QStringLiteral("away/gone.jpg"), {4, 3}, "JPEG");
            QVERIFY(root.mkpath(origin));
        } else if (how == QLatin1String("renamed away and back")) {
            QVERIFY(root.rename(folder, away));
            testing::writePicture(live.elsewhere, QStringLiteral("away/meanwhile.jpg"), {4, 3},
                                  "JPEG");
            QVERIFY(root.rename(away, folder));
            joining << live.path(origin + QStringLiteral("/meanwhile.jpg"));
            if (recursive)
                joining << live.path(origin + QStringLiteral("/inner/deep.jpg"));
        } else {
            QVERIFY(QDir(folder).removeRecursively());
            QVERIFY(QDir(live.elsewhere.path()).mkpath(QStringLiteral("tree/below")));
            testing::writePicture(live.elsewhere, QStringLiteral("tree/t.jpg"), {4, 3}, "JPEG");
            testing::writePicture(live.elsewhere, QStringLiteral("tree/below/b.jpg"), {4, 3},
                                  "JPEG");
            QVERIFY(root.rename(live.elsewhere.filePath(QStringLiteral("tree")), folder));
            joining << live.path(origin + QStringLiteral("/t.jpg"));
            if (recursive)
                joining << live.path(origin + QStringLiteral("/below/b.jpg"));
        }
        // Written once the folder is back, after it was watched or before.
        joining << live.picture(origin + QStringLiteral("/new.jpg"));
        for (const QString &path : std::as_const(joining))
            QTRY_VERIFY2(live.list.paths().contains(path), qPrintable(path));
        if (recursive && how != QLatin1String("renamed away and back")) {
            QVERIFY(root.mkpath(origin + QStringLiteral("/later")));
            const QString later = live.picture(origin + QStringLiteral("/later/l.jpg"));
            QTRY_VERIFY(live.list.paths().contains(later));
        }
        for (const QString &path : live.list.paths())
            QVERIFY2(!path.contains(QStringLiteral("gone.jpg")), qPrintable(path));
        QVERIFY(live.live.watchedCount() >= (recursive ? 2 : 1));
        QVERIFY(live.live.watchedCount() <= watching + 1);
        QVERIFY(live.fakes.prompts.messages.isEmpty());
    }

    // A list at its limit takes no newcomer and says so once.
    void aFullListTakesNoneAndSaysSoOnce()
    {
        Live live;
        live.name({live.dir.path()});
        QStringList filler;
        for (int i = live.list.count(); i < SlideListModel::MaxEntries; ++i)
            filler.append(live.path(QStringLiteral("gone/%1.jpg").arg(i, 5, 10, QChar(u'0'))));
        live.list.addPaths(filler);
        QCOMPARE(live.list.count(), SlideListModel::MaxEntries);
        // Both are written before the program looks: it sees them at once.
        live.picture(QStringLiteral("b.jpg"));
        live.picture(QStringLiteral("d.jpg"));
        QTRY_COMPARE(live.fakes.prompts.messages.size(), 1);
        QVERIFY(live.fakes.prompts.messages.first().contains(
            QString::number(SlideListModel::MaxEntries)));
        QCOMPARE(live.list.count(), SlideListModel::MaxEntries);
    }

    // With the choice off nothing is watched; turned on, what appears from then on
    // joins, and off again nothing is watched.
    void offWatchesNothing()
    {
        Live live(false);
        live.name({live.dir.path()});
        QCOMPARE(live.live.watchedCount(), 0);
        const QString whileOff = live.picture(QStringLiteral("b.jpg"));
        QCoreApplication::processEvents();
        QVERIFY(!live.list.paths().contains(whileOff));

        ShowChoices on = live.session.showSettings().choices();
        on.watch = true;
        live.session.showSettings().choose(on);
        QCOMPARE(live.live.watchedCount(), 2);
        QVERIFY(live.seenAll());
        QVERIFY(!live.list.paths().contains(whileOff));

        on.watch = false;
        live.session.showSettings().choose(on);
        QCOMPARE(live.live.watchedCount(), 0);
    }

    // A thousand folders watched cost nothing while nothing changes: no timer runs.
    void idleWatchingRunsNoTimer()
    {
        Live live;
        for (int i = 0; i < 1000; ++i)
            QVERIFY(QDir(live.dir.path()).mkpath(QStringLiteral("many/%1").arg(i)));
        live.name({live.dir.path()});
        QCOMPARE(live.live.watchedCount(), 1003); // the folder, sub, many and its 1,000
        QList<QObject *> watching{&live.live};
        watching += live.live.findChildren<QObject *>();
        for (QObject *object : std::as_const(watching))
            QVERIFY(QAbstractEventDispatcher::instance()->registeredTimers(object).isEmpty());
        const QString deep = live.picture(QStringLiteral("many/999/p.jpg"));
        QTRY_VERIFY(live.list.paths().contains(deep));
    }
};

QTEST_GUILESS_MAIN(LiveFoldersTest)
#include "tst_live_folders.moc"
