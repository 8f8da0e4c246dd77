// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_probe.h"
#include "platform/folder_listing.h"
#include "platform/name_pattern.h"
#include "platform/volumes.h"
#include "support/tree_snapshot.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/xattr.h>
#include <unistd.h>

using namespace vantaloop::platform;

namespace {

// Keeps the listing's own order, so comparing against a fixed list also checks how the entries
// were sorted.
QStringList names(const QList<FolderEntry> &entries, bool hidden)
{
    QStringList result;
    for (const FolderEntry &entry : entries) {
        if (entry.hidden == hidden)
            result.append(entry.name);
    }
    return result;
}

// noVolume and readyVolume are volume-lookup callbacks for SystemVolumes: the first finds no
// volume for any path, the second finds one for every path.
bool noVolume(const QString &)
{
    return false;
}

bool readyVolume(const QString &)
{
    return true;
}

// A QVERIFY failure here returns from this helper only, and the calling test goes on to its own
// checks.
void touch(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

class FolderListingTest : public QObject {
    Q_OBJECT

private slots:
    void separatesSortsAndFlagsHidden()
    {
        QTemporaryDir dir;
        QDir d(dir.path());
        for (const char *name : {"b.jpg", "A.jpg", "c.JPG", ".secret.jpg", "system.jpg"})
            touch(d.filePath(QLatin1String(name)));
        for (const char *name : {"Zeta", "alpha", ".cache"})
            QVERIFY(d.mkdir(QLatin1String(name)));
        QVERIFY(QFile::link(d.filePath(QStringLiteral("alpha")), d.filePath("link-to-alpha")));
        // A link that points nowhere is expected in neither list.
        QVERIFY(QFile::link(d.filePath(QStringLiteral("gone")), d.filePath("dangling")));
        // If the file system has no user extended attributes, the checks on files are skipped
        // instead of failing.
        const bool tagged = ::setxattr(QFile::encodeName(d.filePath("system.jpg")).constData(),
                                       "user.DOSATTRIB", "0x4", 3, 0) == 0;

        const FolderListing listing = listFolder(dir.path());
        QVERIFY(listing.ok);
        // Alphabetical order ignoring case puts "alpha" before "link-to-alpha" before "Zeta"; a
        // byte order would put "Zeta" first. The link to a folder is listed with the folders.
        QCOMPARE(names(listing.folders, false), (QStringList{"alpha", "link-to-alpha", "Zeta"}));
        // ".cache" is hidden by its leading dot alone.
        QCOMPARE(names(listing.folders, true), QStringList{".cache"});
        if (tagged) {
            QCOMPARE(names(listing.files, false), (QStringList{"A.jpg", "b.jpg", "c.JPG"}));
            // "system.jpg" is hidden only by the system bit 0x4 in its DOSATTRIB value.
            QCOMPARE(names(listing.files, true), (QStringList{".secret.jpg", "system.jpg"}));
        }
    }

    // With a pattern, only the files it takes have their attributes read: the others
    // are hidden by their names alone, as a walk that takes only pictures needs.
    void attributesReadForThePatternsFilesOnly()
    {
        QTemporaryDir dir;
        QDir d(dir.path());
        for (const char *name : {"system.jpg", "system.txt", "plain.jpg", ".secret.txt"})
            touch(d.filePath(QLatin1String(name)));
        for (const char *name : {"system.jpg", "system.txt"}) {
            if (::setxattr(QFile::encodeName(d.filePath(QLatin1String(name))).constData(),
                           "user.DOSATTRIB", "0x4", 3, 0) != 0)
                QSKIP("this file system keeps no user extended attributes");
        }
        const FolderListing listing =
            listFolderFor(dir.path(), NamePattern(QStringLiteral("*.jpg")));
        QVERIFY(listing.ok);
        // "system.txt" does not match "*.jpg", so its attribute is not read and it shows as not
        // hidden. ".secret.txt" is still hidden by its name.
        QCOMPARE(names(listing.files, true), (QStringList{".secret.txt", "system.jpg"}));
        QCOMPARE(names(listing.files, false), (QStringList{"plain.jpg", "system.txt"}));
        // Without a pattern, every file's attribute is read, so "system.txt" joins the hidden
        // files.
        QCOMPARE(names(listFolder(dir.path()).files, true),
                 (QStringList{".secret.txt", "system.jpg", "system.txt"}));
    }

    // A link to a hidden file is hidden in the list and to the show alike, whichever
    // way the kernel lets the attribute be read.
    void linkCountsAsItsTarget()
    {
        QTemporaryDir dir;
        QDir d(dir.path());
        touch(d.filePath(QStringLiteral("target.jpg")));
        QVERIFY(QFile::link(d.filePath(QStringLiteral("target.jpg")), d.filePath("link.jpg")));
        // Only the target carries the hidden bit 0x2; the link must still count as hidden.
        if (::setxattr(QFile::encodeName(d.filePath("target.jpg")).constData(), "user.DOSATTRIB",
                       "0x2", 3, 0) != 0)
            QSKIP("this file system keeps no user extended attributes");

        const FolderListing listing = listFolder(dir.path());
        QCOMPARE(names(listing.files, true), (QStringList{"link.jpg", "target.jpg"}));
        QVERIFY(isHiddenOrSystem(d.filePath(QStringLiteral("link.jpg"))));
    }

    // Each entry says whether it is a symbolic link, so a walk can keep to its tree.
    void linksAreMarked()
    {
        QTemporaryDir dir;
        QDir d(dir.path());
        touch(d.filePath(QStringLiteral("file.jpg")));
        QVERIFY(d.mkdir(QStringLiteral("folder")));
        QVERIFY(QFile::link(d.filePath(QStringLiteral("file.jpg")), d.filePath("link.jpg")));
        QVERIFY(QFile::link(d.filePath(QStringLiteral("folder")), d.filePath("link-folder")));
        // Both kinds of listing must mark links.
        for (const FolderListing &listing : {listFolder(dir.path()), listFolderNames(dir.path())}) {
            QCOMPARE(listing.files.size(), 2);
            QCOMPARE(listing.folders.size(), 2);
            // The sorted order puts "file.jpg" before "link.jpg" and "folder" before
            // "link-folder", so index 0 is the plain entry and index 1 is the link.
            QVERIFY(!listing.files.at(0).link && listing.files.at(1).link);
            QVERIFY(!listing.folders.at(0).link && listing.folders.at(1).link);
        }
    }

    // A readable folder whose last entry is a link that leads nowhere is read whole,
    // however the file system orders its entries: the link is left out, nothing more.
    void brokenLinkLast_data()
    {
        QTest::addColumn<bool>("looping");
        QTest::newRow("dangling") << false;
        QTest::newRow("looping") << true;
    }
    void brokenLinkLast()
    {
        QFETCH(bool, looping);
        QTemporaryDir dir;
        QDir d(dir.path());
        touch(d.filePath(QStringLiteral("a.jpg")));
        QVERIFY(d.mkdir(QStringLiteral("sub")));
        QVERIFY(vantaloop::testing::endWithBrokenLink(dir.path(), looping));
        for (const FolderListing &listing : {listFolder(dir.path()), listFolderNames(dir.path())}) {
            // On failure, the message shows the listing's error text.
            QVERIFY2(listing.ok, qPrintable(listing.error));
            QCOMPARE(names(listing.files, false), QStringList{"a.jpg"});
            QCOMPARE(names(listing.folders, false), QStringList{"sub"});
        }
    }

    void missingFolderSaysWhy()
    {
        QTemporaryDir dir;
        const FolderListing listing = listFolder(dir.filePath(QStringLiteral("missing")));
        QVERIFY(!listing.ok);
        QVERIFY(!listing.error.isEmpty());
    }

    void unreadableFolderSaysWhy()
    {
        // The superuser can read the folder despite its permissions, so the expected failure could
        // not happen.
        if (::geteuid() == 0)
            QSKIP("permissions do not stop the superuser");
        QTemporaryDir dir;
        // The owner keeps write permission only; without read and execute, listing the folder must
        // fail.
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::WriteOwner));
        const FolderListing listing = listFolder(dir.path());
        // Permissions are restored before the check, so QTemporaryDir can still remove the folder
        // even if the check fails.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
        QVERIFY(!listing.ok);
    }

    void driveOfTakesTheLongestRoot_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("drive");
        QTest::newRow("root itself") << "/"
                                     << "/";
        QTest::newRow("under root") << "/home/u"
                                    << "/";
        // A mount point given without its trailing slash still maps to "/media/usb/".
        QTest::newRow("mount point itself") << "/media/usb"
                                            << "/media/usb/";
        QTest::newRow("under a mount") << "/media/usb/pics"
                                       << "/media/usb/";
        // "/media/usb2/pics" begins with "/media/usb" but not with "/media/usb/", so the root's
        // trailing slash stops a false match and the path falls back to "/".
        QTest::newRow("name that only starts alike") << "/media/usb2/pics"
                                                     << "/";
    }
    void driveOfTakesTheLongestRoot()
    {
        QFETCH(QString, path);
        QFETCH(QString, drive);
        const QList<Drive> drives{{"/", "root"}, {"/media/usb/", "usb"}};
        QCOMPARE(driveOf(drives, path), drive);
    }

    void systemVolumesIncludeTheRoot()
    {
        const SystemVolumes volumes;
        // The real system's volumes must list "/" and report it ready.
        QVERIFY(volumes.drives().contains(Drive{"/", "root"}));
        QVERIFY(volumes.isReady(QStringLiteral("/")));
    }

    void readinessNeedsAVolumeExceptForTheRoot_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("volumeFound");
        QTest::addColumn<bool>("ready");
        // A chroot: "/" is no mount point, so the system finds no volume for it.
        QTest::newRow("root without a volume") << "/" << false << true;
        QTest::newRow("root on a volume") << "/" << true << true;
        QTest::newRow("folder without a volume") << "folder" << false << false;
        QTest::newRow("folder on a volume") << "folder" << true << true;
        QTest::newRow("missing folder on a volume") << "missing" << true << false;
    }
    void readinessNeedsAVolumeExceptForTheRoot()
    {
        QFETCH(QString, path);
        QFETCH(bool, volumeFound);
        QFETCH(bool, ready);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        // Names other than "/" become absolute paths with a trailing slash inside the temporary
        // folder; "missing" is never created.
        if (path != u'/')
            path = dir.filePath(path) + u'/';
        const SystemVolumes volumes(volumeFound ? &readyVolume : &noVolume);
        // "/" is ready whether or not a volume is found. Any other path needs both a volume and a
        // folder that exists.
        QCOMPARE(volumes.isReady(path), ready);
    }
};

QTEST_GUILESS_MAIN(FolderListingTest)
#include "tst_folder_listing.moc"
