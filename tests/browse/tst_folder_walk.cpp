// SPDX-License-Identifier: GPL-3.0-or-later
#include "browse/folder_walk.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace vantaloop;

namespace {

// Walks from start and returns each visited folder as a path relative to start, with "." for start
// itself; the walk's failures are turned into text lines and stored through skipped, which must
// not be null.
QStringList walkOrder(const QString &start, const FolderLister &list, QStringList *skipped)
{
    QStringList order;
    *skipped = testing::failureLines(walkFolders(
        start,
        [&](const QString &folder, const platform::FolderListing &) {
            order.append(QDir(start).relativeFilePath(folder));
        },
        list));
    return order;
}

} // namespace

class FolderWalkTest : public QObject {
    Q_OBJECT

private slots:
    void depthFirstEachFolderAfterItsSubfolders()
    {
        QTemporaryDir dir;
        QDir root(dir.path());
        // The expected order reports each folder after all its subfolders, and takes siblings by
        // name regardless of letter case: B, b2, C.
        for (const char *folder : {"A/B/B1", "A/C", "A/b2"})
            QVERIFY(root.mkpath(QLatin1String(folder)));
        QStringList skipped;
        const QStringList order = walkOrder(root.filePath("A"), platform::listFolder, &skipped);
        QCOMPARE(order, (QStringList{"B/B1", "B", "b2", "C", "."}));
        QVERIFY(skipped.isEmpty());
    }

    // A folder that cannot be read is skipped and named; the walk goes on.
    void unreadableFolderIsSkippedAndNamed()
    {
        QTemporaryDir dir;
        QDir root(dir.path());
        for (const char *folder : {"A/B/B1", "A/C"})
            QVERIFY(root.mkpath(QLatin1String(folder)));
        // Native separators, so the path compares equal to what the walker passes to the lister.
        const QString locked = QDir::toNativeSeparators(root.filePath("A/B"));
        // A lister that refuses A/B with an error and lists every other folder normally.
        const FolderLister list = [&](const QString &folder) {
            if (folder == locked) {
                platform::FolderListing refused;
                refused.error = QStringLiteral("Permission denied");
                return refused;
            }
            return platform::listFolder(folder);
        };
        QStringList skipped;
        const QStringList order = walkOrder(root.filePath("A"), list, &skipped);
        // B1 is never reached because its parent B was never listed; only the refused folder
        // appears in skipped, as "path: error".
        QCOMPARE(order, (QStringList{"C", "."}));
        QCOMPARE(skipped, QStringList{locked + ": Permission denied"});
    }

    // Folders are listed ahead on other threads: every folder still comes with its own
    // listing, in the order of a walk that lists each folder as it enters it.
    void listingAheadKeepsTheOrderAndEachFoldersOwnFiles()
    {
        QTemporaryDir dir;
        QDir root(dir.path());
        QStringList expected;
        // Three levels, the subfolders' names out of order on disk.
        for (int a = 3; a >= 0; --a) {
            for (int b = 4; b >= 0; --b) {
                for (int c = 2; c >= 0; --c) {
                    const QString folder = QStringLiteral("t/a%1/b%2/c%3").arg(a).arg(b).arg(c);
                    QVERIFY(root.mkpath(folder));
                    QFile file(
                        root.filePath(folder + QStringLiteral("/f%1%2%3").arg(a).arg(b).arg(c)));
                    QVERIFY(file.open(QIODevice::WriteOnly));
                }
            }
        }
        // Expected post-order with ascending names: for each a, each b's three c folders then b,
        // then a itself, and the start last; 60 + 20 + 4 + 1 = 85 entries.
        for (int a = 0; a <= 3; ++a) {
            for (int b = 0; b <= 4; ++b) {
                for (int c = 0; c <= 2; ++c)
                    expected.append(QStringLiteral("a%1/b%2/c%3").arg(a).arg(b).arg(c));
                expected.append(QStringLiteral("a%1/b%2").arg(a).arg(b));
            }
            expected.append(QStringLiteral("a%1").arg(a));
        }
        expected.append(QStringLiteral("."));
        const QString start = root.filePath(QStringLiteral("t"));
        QStringList order;
        const platform::Failures skipped =
            walkFolders(start, [&](const QString &folder, const platform::FolderListing &listing) {
                const QString relative = QDir(start).relativeFilePath(folder);
                order.append(relative);
                // A deepest folder holds exactly its own file.
                if (relative.count(u'/') == 2) {
                    QCOMPARE(listing.files.size(), 1);
                    // The file name is "f" plus the folder's digits: "a1/b2/c0" keeps "120", so
                    // "f120" is expected.
                    QCOMPARE(listing.files.first().name,
                             QStringLiteral("f") +
                                 QString(relative).remove(QRegularExpression("[^0-9]")));
                }
            });
        QCOMPARE(order, expected);
        QVERIFY(skipped.isEmpty());
    }

    void linkBackUpTheTreeIsNotWalkedTwice()
    {
        QTemporaryDir dir;
        QDir root(dir.path());
        QVERIFY(root.mkpath(QStringLiteral("A/B")));
        // A symbolic link inside A/B points back up to A.
        QVERIFY(QFile::link(root.filePath("A"), root.filePath("A/B/up")));
        QStringList skipped;
        const QStringList order = walkOrder(root.filePath("A"), platform::listFolder, &skipped);
        // The link is not walked into, so A is reported once and the walk does not loop; skipped
        // is not checked here.
        QCOMPARE(order, (QStringList{"B", "."}));
    }
};

QTEST_GUILESS_MAIN(FolderWalkTest)
#include "tst_folder_walk.moc"
