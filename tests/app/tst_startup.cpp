// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace vantaloop;

// Table-driven checks of the start-up helpers; the folder checks run against a layout made inside
// a temporary directory.
class StartupTest : public QObject {
    Q_OBJECT

private slots:
    // Each row expects the window at most 800 by 600, shrunk to the screen in any dimension that
    // is smaller and centred in what is left: 1024x768 gives x = (1024 − 800) / 2 = 112 and y =
    // (768 − 600) / 2 = 84, while the 500-high screen keeps all 500 rows at y 0.
    void mainWindowGeometry_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("1024x768") << QSize(1024, 768) << QRect(112, 84, 800, 600);
        QTest::newRow("640x480") << QSize(640, 480) << QRect(0, 0, 640, 480);
        // An 800-wide screen leaves no horizontal margin, so only the height is centred: (700 −
        // 600) / 2 = 50.
        QTest::newRow("exactly 800 wide") << QSize(800, 700) << QRect(0, 50, 800, 600);
        QTest::newRow("wide but short") << QSize(1920, 500) << QRect(560, 0, 800, 500);
    }
    void mainWindowGeometry()
    {
        QFETCH(QSize, screen);
        QFETCH(QRect, expected);
        QCOMPARE(vantaloop::mainWindowGeometry(screen), expected);
    }

    // A build tree or portable folder keeps both in the program's folder; installed,
    // browsing starts in the pictures folder and the untitled list goes to the
    // documents folder, each with the home folder standing in.
    void startFolders_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("pictures"); // relative to home; empty: none
        QTest::addColumn<QString>("documents");
        QTest::addColumn<QString>("current"); // "app", or relative to home
        QTest::addColumn<QString>("work");
        // Not installed: both the current and the work folder are expected to be the program
        // folder, whatever user folders are given.
        QTest::newRow("build tree") << false << "Pictures"
                                    << "Documents"
                                    << "app"
                                    << "app";
        QTest::newRow("installed") << true << "Pictures"
                                   << "Documents"
                                   << "Pictures"
                                   << "Documents";
        // The documents folder need not exist yet: work still points at it, unlike pictures, which
        // falls back to home when missing (next row).
        QTest::newRow("installed, documents folder yet to be made") << true << "Pictures"
                                                                    << "New/Documents"
                                                                    << "Pictures"
                                                                    << "New/Documents";
        QTest::newRow("installed, no pictures folder") << true << "Missing"
                                                       << "Documents"
                                                       << "."
                                                       << "Documents";
        // Empty names mean no such folder, so both fall back to the home folder, written "." in
        // the table.
        QTest::newRow("installed, no folders named") << true << ""
                                                     << ""
                                                     << "."
                                                     << ".";
    }
    void startFolders()
    {
        QFETCH(bool, installed);
        QFETCH(QString, pictures);
        QFETCH(QString, documents);
        QFETCH(QString, current);
        QFETCH(QString, work);
        // The layout has prefix/bin as the program folder and home as the user's home;
        // share/vantaloop beside bin is made only for installed rows, and isInstalled is expected
        // to follow it.
        QTemporaryDir root;
        QDir top(root.path());
        QVERIFY(top.mkpath(QStringLiteral("prefix/bin")) && top.mkpath(QStringLiteral("home")));
        if (installed)
            QVERIFY(top.mkpath(QStringLiteral("prefix/share/vantaloop")));
        const QString app = top.filePath(QStringLiteral("prefix/bin"));
        const QDir home(top.filePath(QStringLiteral("home")));
        // Pictures and Documents always exist under home, so a row naming any other folder tests a
        // missing one.
        QVERIFY(home.mkpath(QStringLiteral("Pictures")) &&
                home.mkpath(QStringLiteral("Documents")));
        const auto inHome = [&home](const QString &relative) {
            return relative.isEmpty() ? QString() : home.filePath(relative);
        };
        const UserFolders user{home.path(), inHome(pictures), inHome(documents)};
        const auto expected = [&](const QString &which) {
            // "." resolves through cleanPath to the home folder itself (home/. becomes home), and
            // the returned paths are cleaned the same way before comparing.
            return QDir::cleanPath(which == u"app" ? app : home.filePath(which));
        };

        QCOMPARE(isInstalled(app), installed);
        const StartFolders folders = startFoldersFor(app, user);
        QCOMPARE(QDir::cleanPath(folders.current), expected(current));
        QCOMPARE(QDir::cleanPath(folders.work), expected(work));
        // Nothing is made at start: a missing documents folder waits for the first save.
        QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("New"))));
        // The data folder is expected at prefix/share/vantaloop when installed, otherwise in the
        // program folder itself.
        QCOMPARE(QDir::cleanPath(dataFolderFor(app)),
                 installed ? top.filePath(QStringLiteral("prefix/share/vantaloop")) : app);
    }

    // A portable folder that cannot be written keeps the untitled list in documents.
    void unwritableProgramFolderSavesInDocuments()
    {
        // The program folder "gone" is never made, so it cannot be written; pictures is empty and
        // documents is the home folder.
        QTemporaryDir home;
        const QString missing = home.filePath(QStringLiteral("gone"));
        const UserFolders user{home.path(), QString(), home.path()};
        const StartFolders folders = startFoldersFor(missing, user);
        // Browsing still starts in the missing program folder; only the untitled list moves to
        // documents.
        QCOMPARE(folders.current, missing);
        QCOMPARE(folders.work, home.path());
    }
};

// Runs without a GUI application object, so these tests need no display.
QTEST_GUILESS_MAIN(StartupTest)
#include "tst_startup.moc"
