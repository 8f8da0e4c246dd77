// SPDX-License-Identifier: GPL-3.0-or-later
#include "browse/folder_walk.h"
#include "setup/file_source.h"
#include "support/fixtures.h"
#include "support/ordinary_user.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <sys/xattr.h>

using namespace vantaloop;

namespace {

// Drives for tests: the root, and a volume that is never ready.
class FakeVolumes : public platform::VolumeSource {
public:
    // Lists two drives, but `isReady` answers true only for "/". The card reader entry is
    // therefore always listed and never ready.
    QList<platform::Drive> drives() const override
    {
        return {{"/", "root"}, {"/media/empty-drive/", "card reader"}};
    }
    bool isReady(const QString &root) const override { return root == QLatin1String("/"); }
};

// Opening for writing creates an empty file. A failed QVERIFY returns from this helper only; the
// failure is still recorded for the running test.
void touch(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// A/ a.jpg, skip.gif;  A/B/ b.jpg;  A/B/D/ d.jpg;  A/C/ c.JPG;  A/.hid/ h.jpg
struct Tree {
    // The temporary folder and everything made in it are removed when the Tree is destroyed.
    QTemporaryDir dir;
    QString a;

    Tree()
    {
        QDir root(dir.path());
        // `mkpath` also makes missing parents, so "A/B/D" creates A and A/B as well.
        for (const char *folder : {"A/B/D", "A/C", "A/.hid"})
            root.mkpath(QLatin1String(folder));
        // Besides the tree drawn above, A also gets the hidden file `.dot.jpg`. Every file here is
        // empty, so only its name can mark it as a picture.
        for (const char *file : {"A/a.jpg", "A/skip.gif", "A/B/b.jpg", "A/B/D/d.jpg", "A/C/c.JPG",
                                 "A/.hid/h.jpg", "A/.dot.jpg"})
            touch(root.filePath(QLatin1String(file)));
        // `a` holds the native path of folder A, the folder the tests open or drop.
        a = QDir::toNativeSeparators(root.filePath(QStringLiteral("A")));
    }
    // Joins a '/'-separated relative name to the temporary folder and turns it into a native path,
    // so it can be compared with paths the source returns.
    QString path(const char *relative) const
    {
        return QDir::toNativeSeparators(dir.filePath(QLatin1String(relative)));
    }
};

// Bundles a file source with its fakes. The members are built in the order they are declared, so
// `source` comes last: the three objects whose addresses it takes are constructed before it and
// destroyed after it. Moving `source` above them would hand it pointers to objects not yet built.
struct Source {
    testing::ScriptedPrompts prompts;
    FakeVolumes volumes;
    DriveFolders driveFolders;
    // The prompts object records the messages the source shows, which lets
    // `unreadableFolderIsReportedAndNothingChanges` count them.
    FileSource source{&volumes, &prompts, &driveFolders};
};

} // namespace

class FileSourceTest : public QObject {
    Q_OBJECT

private slots:
    // Each row lists the checked state of each type box by index, taken from the "all" row: 0 bmp,
    // 1 gif, 2 jpg, 3 pcx, 4 xbm, 5 the other types. The expected pattern joins the checked boxes'
    // globs with ';' in index order; for example {false,true,false,false,true} gives
    // "*.gif;*.xbm".
    void typePattern_data()
    {
        QTest::addColumn<QList<bool>>("checked");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("JPG only, as at start")
            << QList<bool>{false, false, true, false, false} << "*.jpg";
        QTest::newRow("GIF and XBM")
            << QList<bool>{false, true, false, false, true} << "*.gif;*.xbm";
        QTest::newRow("all") << QList<bool>{true, true, true, true, true}
                             << "*.bmp;*.gif;*.jpg;*.pcx;*.xbm";
        // With no box checked the pattern is empty.
        QTest::newRow("none") << QList<bool>{false, false, false, false, false} << "";
        // The single OtherTypes box stands for this whole glob list.
        const QString other = QStringLiteral(
            "*.png;*.apng;*.webp;*.tif;*.tiff;*.svg;*.svgz;*.heic;*.heif;*.avif;*.jxl;"
            "*.cr2;*.cr3;*.nef;*.nrw;*.arw;*.sr2;*.dng;*.raf;*.orf;*.rw2;*.pef;*.srw;*.3fr");
        QTest::newRow("Other alone")
            << QList<bool>{false, false, false, false, false, true} << other;
        QTest::newRow("JPG and Other, in index order")
            << QList<bool>{false, false, true, false, false, true} << "*.jpg;" + other;
        QTest::newRow("every box") << QList<bool>{true, true, true, true, true, true}
                                   << "*.bmp;*.gif;*.jpg;*.pcx;*.xbm;" + other;
    }

    // The newer types' box starts unchecked, so the file list shows JPG alone as before;
    // checked, a recursive Add takes them in every folder, whatever the letter case.
    void otherTypesOnRecursiveAdd()
    {
        Tree tree;
        for (const char *file : {"A/shot.png", "A/B/web.WEBP", "A/C/scan.tiff", "A/C/phone.heic",
                                 "A/B/D/draw.svgz", "A/notes.txt", "A/B/x.jxl"})
            touch(tree.path(file));
        Source s;
        // Only the JPG box starts checked, so the pattern below is "*.jpg" alone.
        QVERIFY(!s.source.typeChecks()[FileSource::OtherTypes]);
        QVERIFY(s.source.browser().openFolder(tree.a));
        QCOMPARE(s.source.browser().files()->pattern(), QStringLiteral("*.jpg"));
        s.source.setTypeChecked(FileSource::OtherTypes, true);
        // Checking the box refilters the open list at once. skip.gif stays out because the GIF box
        // is unchecked, and notes.txt matches no type.
        QCOMPARE(s.source.browser().files()->names(), (QStringList{"a.jpg", "shot.png"}));
        // A recursive gather with no selection walks A and each visible subfolder. The expected
        // list keeps web.WEBP and c.JPG, so the match ignores letter case; .hid is left out.
        const FileSource::Gathered gathered = s.source.gather(true, {});
        QCOMPARE(gathered.paths,
                 (QStringList{tree.path("A/B/D/d.jpg"), tree.path("A/B/D/draw.svgz"),
                              tree.path("A/B/b.jpg"), tree.path("A/B/web.WEBP"),
                              tree.path("A/B/x.jxl"), tree.path("A/C/c.JPG"),
                              tree.path("A/C/phone.heic"), tree.path("A/C/scan.tiff"),
                              tree.path("A/a.jpg"), tree.path("A/shot.png")}));
    }

    // Dropped or named items: pictures of every type whatever the boxes say, folders with
    // every picture below them, anything else passed over.
    void gatherItems_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QStringList>("passedOver");
        QTest::addColumn<QStringList>("missing");
        QTest::newRow("pictures of unchecked types, in the order given")
            << QStringList{"A/skip.gif", "A/a.jpg"} << QStringList{"A/skip.gif", "A/a.jpg"}
            << QStringList{} << QStringList{};
        QTest::newRow("a folder: everything below it, deepest first, hidden left out")
            << QStringList{"A/B"} << QStringList{"A/B/D/d.jpg", "A/B/b.jpg"} << QStringList{}
            << QStringList{};
        // The same picture reached by two items is listed twice, not merged.
        QTest::newRow("a folder and a picture in it: the picture twice")
            << QStringList{"A/C", "A/C/c.JPG"} << QStringList{"A/C/c.JPG", "A/C/c.JPG"}
            << QStringList{} << QStringList{};
        // A path that exists but is no picture, or is hidden, goes to passedOver. Paths that do
        // not exist go to missing, whether they were meant as a file or a folder.
        QTest::newRow("text, a hidden picture, passed over; a missing file and folder apart")
            << QStringList{"A/notes.txt", "A/.dot.jpg", "A/gone.jpg", "A/a.jpg", "A/gone"}
            << QStringList{"A/a.jpg"} << QStringList{"A/notes.txt", "A/.dot.jpg"}
            << QStringList{"A/gone.jpg", "A/gone"};
        QTest::newRow("a file named like a folder of pictures is no picture")
            << QStringList{"A/notes.txt"} << QStringList{} << QStringList{"A/notes.txt"}
            << QStringList{};
        // Names no box covers: JPEG's other extensions, else the content decides.
        QTest::newRow("a .jpeg and a .jpe by name, a picture without extension by content")
            << QStringList{"A/photo.jpeg", "A/scan", "A/IMG.JPE"}
            << QStringList{"A/photo.jpeg", "A/scan", "A/IMG.JPE"} << QStringList{} << QStringList{};
        // notes.dat holds plain text and show.vvv holds a path line; neither is taken as a
        // picture.
        QTest::newRow("text under a name no type has, a list: passed over")
            << QStringList{"A/notes.dat", "A/show.vvv"} << QStringList{}
            << QStringList{"A/notes.dat", "A/show.vvv"} << QStringList{};
    }
    // `gatherItems` is called without any Source, so no type box can affect its result.
    void gatherItems()
    {
        QFETCH(QStringList, items);
        QFETCH(QStringList, paths);
        QFETCH(QStringList, passedOver);
        QFETCH(QStringList, missing);
        Tree tree;
        // notes.txt is added here because Tree does not make it.
        touch(tree.path("A/notes.txt"));
        const QByteArray jpeg =
            testing::bytesOf(testing::fixture("jpeg/exif-II-orientation-1.jpg"));
        // Guards against a missing fixture. Empty bytes would make photo.jpeg and IMG.JPE empty
        // files, and the test would no longer show that their content was read.
        QVERIFY(!jpeg.isEmpty());
        for (const char *name : {"A/photo.jpeg", "A/IMG.JPE"})
            testing::writeFile(tree.dir, QLatin1String(name), jpeg);
        // "scan" has no extension but PNG content, so only its content can mark it as a picture.
        testing::writeFile(tree.dir, QStringLiteral("A/scan"),
                           testing::bytesOf(testing::fixture("png/deep-16-bit.png")));
        testing::writeFile(tree.dir, QStringLiteral("A/notes.dat"), "not a picture\n");
        testing::writeFile(tree.dir, QStringLiteral("A/show.vvv"), "/pictures/a.jpg\r\n");
        // Turns the rows' relative names into native paths under the temporary folder.
        const auto full = [&tree](const QStringList &relative) {
            QStringList result;
            for (const QString &path : relative)
                result.append(tree.path(path.toUtf8().constData()));
            return result;
        };
        const FileSource::Gathered gathered = FileSource::gatherItems(full(items));
        QCOMPARE(gathered.paths, full(paths));
        QCOMPARE(gathered.passedOver, full(passedOver));
        QCOMPARE(gathered.missing, full(missing));
        // Everything in the tree is readable, so nothing may be reported as skipped.
        QVERIFY(gathered.skipped.isEmpty());
    }

    // A dropped folder with one folder below it that its user may not read: the rest
    // is taken and that folder named, as an ordinary user meets it.
    void unreadableDroppedFolderIsNamed()
    {
        Tree tree;
        const QString locked = tree.path("A/C");
        // The lambda reports back as bytes, so it packs its findings into one line: the skipped
        // count, the first skipped path, then the gathered paths joined by commas.
        const QByteArray seen = testing::asOrdinaryUser(
            [&] {
                // Leaving only the owner's write bit takes away read and search, so C cannot be
                // listed. If chmod fails, the marker string returned here makes the comparison
                // below fail.
                if (!QFile::setPermissions(locked, QFileDevice::WriteOwner))
                    return QByteArray("<no chmod>");
                const FileSource::Gathered gathered = FileSource::gatherItems({tree.a});
                return (QString::number(gathered.skipped.size()) + u'|' +
                        gathered.skipped.value(0).path + u'|' + gathered.paths.join(u','))
                    .toUtf8();
            },
            {tree.dir.path(), tree.a, tree.path("A/B"), tree.path("A/B/D"), locked});
        // Expected: C is skipped and c.JPG is absent, the rest is kept in walk order, and skip.gif
        // is included because dropped items take every picture type.
        QCOMPARE(QString::fromUtf8(seen),
                 QStringLiteral("1|%1|%2,%3,%4,%5")
                     .arg(locked, tree.path("A/B/D/d.jpg"), tree.path("A/B/b.jpg"),
                          tree.path("A/a.jpg"), tree.path("A/skip.gif")));
    }

    // One picture alone brings the pictures of its folder (by name, every type; not
    // below it, not hidden ones); where its folder cannot be listed, the picture alone.
    void picturesBeside()
    {
        // The files are empty, so shot.png and photo.jpeg count as pictures by name. notes.txt,
        // .h.png, .dot.jpg and the pictures in subfolders are expected to be left out.
        Tree tree;
        for (const char *file : {"A/shot.png", "A/notes.txt", "A/.h.png", "A/photo.jpeg"})
            touch(tree.path(file));
        QCOMPARE(FileSource::picturesBeside(tree.path("A/shot.png")).paths,
                 (QStringList{tree.path("A/a.jpg"), tree.path("A/photo.jpeg"),
                              tree.path("A/shot.png"), tree.path("A/skip.gif")}));
        // When the folder cannot be listed, the result is the given path alone.
        QCOMPARE(FileSource::picturesBeside(QStringLiteral("/no/such/folder/x.png")).paths,
                 QStringList{"/no/such/folder/x.png"});
    }
    void typePattern()
    {
        QFETCH(QList<bool>, checked);
        QFETCH(QString, pattern);
        // `checks{}` starts with every box false, and the copy fills only the first
        // `checked.size()` boxes. Rows with five entries therefore leave OtherTypes unchecked. A
        // row must not list more boxes than `TypeChecks` holds.
        FileSource::TypeChecks checks{};
        std::copy(checked.begin(), checked.end(), checks.begin());
        QCOMPARE(FileSource::typePattern(checks), pattern);
    }

    void checkingTypesFiltersTheFileList()
    {
        Tree tree;
        Source s;
        QVERIFY(s.source.browser().openFolder(tree.a));
        QCOMPARE(s.source.browser().files()->names(), QStringList{"a.jpg"});
        // Box 1 is GIF, so skip.gif joins the list.
        s.source.setTypeChecked(1, true);
        QCOMPARE(s.source.browser().files()->names(), (QStringList{"a.jpg", "skip.gif"}));
        s.source.setTypeChecked(1, false);
        // Box 2 is JPG, the only box checked at the start; unchecking it leaves an empty pattern.
        s.source.setTypeChecked(2, false); // nothing checked: nothing listed
        QVERIFY(s.source.browser().files()->names().isEmpty());
    }

    // Subfolders first, deepest first, in name order; the folder's own files last.
    void recursiveGatherOrder()
    {
        Tree tree;
        Source s;
        QVERIFY(s.source.browser().openFolder(tree.a));
        const FileSource::Gathered gathered = s.source.gather(true, {});
        QCOMPARE(gathered.paths, (QStringList{tree.path("A/B/D/d.jpg"), tree.path("A/B/b.jpg"),
                                              tree.path("A/C/c.JPG"), tree.path("A/a.jpg")}));
        QVERIFY(gathered.skipped.isEmpty());
        // The lists end on the starting folder.
        QCOMPARE(s.source.browser().folders()->path(), tree.a);
        QCOMPARE(s.source.browser().files()->folder(), tree.a);
    }

    void selectedFilesInListOrder()
    {
        Tree tree;
        Source s;
        s.source.setTypeChecked(1, true);
        QVERIFY(s.source.browser().openFolder(tree.a));
        // The numbers are row indices in the file list. The result follows list order, not the
        // order the rows were given in.
        QCOMPARE(s.source.gather(false, {1, 0}).paths,
                 (QStringList{tree.path("A/a.jpg"), tree.path("A/skip.gif")}));
        // An empty selection without recursion gathers nothing.
        QVERIFY(s.source.gather(false, {}).paths.isEmpty());
    }

    void hiddenAndSystemFilesAreNeitherListedNorAdded()
    {
        Tree tree;
        const QString system = tree.path("A/C/sys.jpg");
        touch(system);
        // Marks sys.jpg through this extended attribute; the length 3 is the byte count of "0x4"
        // without a terminator. The test is skipped where the file system refuses user attributes.
        if (::setxattr(QFile::encodeName(system).constData(), "user.DOSATTRIB", "0x4", 3, 0) != 0)
            QSKIP("this file system keeps no user extended attributes");
        Source s;
        QVERIFY(s.source.browser().openFolder(tree.path("A/C")));
        QCOMPARE(s.source.browser().files()->names(), QStringList{"c.JPG"});
        QVERIFY(!s.source.gather(true, {}).paths.contains(system));
    }

    // The folder rows are the chain of folders from "/" down to the current folder, followed by
    // its visible subfolders.
    void folderListShowsTheChainThenSubfolders()
    {
        Tree tree;
        Source s;
        QVERIFY(s.source.browser().openFolder(tree.a));
        FolderListModel *folders = s.source.browser().folders();
        QCOMPARE(folders->subfolderCount(), 2); // ".hid" is hidden
        QCOMPARE(folders->subfolderPath(0), tree.path("A/B"));
        QCOMPARE(folders->subfolderPath(1), tree.path("A/C"));
        QCOMPARE(folders->pathAt(0), QStringLiteral("/"));
        QCOMPARE(folders->pathAt(folders->currentRow()), tree.a);
        // The last row is the last subfolder, C, and its accessible text is the folder's name
        // alone.
        const QModelIndex last = folders->index(folders->rowCount() - 1);
        QCOMPARE(last.data(Qt::AccessibleTextRole).toString(), QStringLiteral("C"));
    }

    void unreadableFolderIsReportedAndNothingChanges()
    {
        Tree tree;
        Source s;
        QVERIFY(s.source.browser().openFolder(tree.a));
        // A folder that does not exist fails to open, shows exactly one message and leaves the
        // list on A.
        QVERIFY(!s.source.browser().openFolder(tree.path("A/missing")));
        QCOMPARE(s.prompts.messages.size(), 1);
        QCOMPARE(s.source.browser().folders()->path(), tree.a);
    }
};

// Runs the tests with a core application only, so no display is needed.
QTEST_GUILESS_MAIN(FileSourceTest)
#include "tst_file_source.moc"
