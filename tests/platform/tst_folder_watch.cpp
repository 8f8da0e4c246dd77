// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/folder_watch.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace vantaloop;
using platform::FolderWatch;

namespace {

bool writeFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x", 1) == 1;
}

// What the watch told, a line each: "completed FOLDER/NAME", "returned FOLDER".
struct Told {
    explicit Told(FolderWatch &watch)
    {
        QObject::connect(&watch, &FolderWatch::fileCompleted,
                         [this](const QString &folder, const QString &name) {
                             lines.append(QStringLiteral("completed ") + folder + u'/' + name);
                         });
        QObject::connect(&watch, &FolderWatch::folderReturned, [this](const QString &folder) {
            lines.append(QStringLiteral("returned ") + folder);
        });
    }
    QStringList lines;
};

} // namespace

class FolderWatchTest : public QObject {
    Q_OBJECT

private slots:
    // A folder renamed away is no longer the path watched: what is written into it is
    // not told under that path. A folder made at the path, or moved there, is watched
    // and told as returned; what is written into it then is told.
    void thePathIsWatchedNotTheFolder_data()
    {
        QTest::addColumn<QString>("how");
        for (const char *how : {"renamed away", "deleted", "deleted with the folders above"})
            QTest::newRow(how) << QString::fromLatin1(how);
    }
    void thePathIsWatchedNotTheFolder()
    {
        QFETCH(QString, how);
        QTemporaryDir dir;
        QDir root(dir.path());
        QVERIFY(root.mkpath(QStringLiteral("above/watched")));
        const QString watched = dir.filePath(QStringLiteral("above/watched"));
        const QString away = dir.filePath(QStringLiteral("away"));
        FolderWatch watch;
        Told told(watch);
        QVERIFY(watch.watch(watched));
        QCOMPARE(watch.count(), 1);

        if (how == QLatin1String("renamed away")) {
            QVERIFY(root.rename(watched, away));
            QVERIFY(writeFile(away + QStringLiteral("/elsewhere.jpg")));
        } else if (how == QLatin1String("deleted")) {
            QVERIFY(root.rmdir(watched));
        } else {
            QVERIFY(QDir(dir.filePath(QStringLiteral("above"))).removeRecursively());
        }
        QTRY_COMPARE(watch.count(), 0);
        QVERIFY(writeFile(dir.filePath(QStringLiteral("outside.jpg"))));
        QVERIFY(root.mkpath(QStringLiteral("above/watched")));
        QTRY_COMPARE(told.lines, QStringList{QStringLiteral("returned ") + watched});
        QCOMPARE(watch.count(), 1);
        QVERIFY(writeFile(watched + QStringLiteral("/back.jpg")));
        QTRY_COMPARE(told.lines.size(), 2);
        QCOMPARE(told.lines.last(), QStringLiteral("completed ") + watched + "/back.jpg");

        // Moved back whole, the renamed folder is the watched path's folder again.
        if (how == QLatin1String("renamed away")) {
            QVERIFY(QDir(watched).removeRecursively());
            QVERIFY(root.rename(away, watched));
            QTRY_COMPARE(told.lines.size(), 3);
            QCOMPARE(told.lines.last(), QStringLiteral("returned ") + watched);
        }
    }

    // Nothing is waited for once the watch lets go of everything.
    void unwatchingEndsTheWait()
    {
        QTemporaryDir dir;
        const QString watched = dir.filePath(QStringLiteral("watched"));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("watched")));
        FolderWatch watch;
        Told told(watch);
        QVERIFY(watch.watch(watched));
        QVERIFY(QDir(dir.path()).rmdir(QStringLiteral("watched")));
        QTRY_COMPARE(watch.count(), 0);
        watch.unwatchAll();
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("watched")));
        // A second watch sees the folder made, so the first had its chance.
        FolderWatch witness;
        QSignalSpy appeared(&witness, &FolderWatch::folderAppeared);
        QVERIFY(witness.watch(dir.path()));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("marker")));
        QTRY_COMPARE(appeared.size(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(told.lines, QStringList());
    }
};

QTEST_GUILESS_MAIN(FolderWatchTest)
#include "tst_folder_watch.moc"
