// SPDX-License-Identifier: GPL-3.0-or-later
#include "browse/folder_browser.h"
#include "support/test_support.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

using namespace vantaloop;

namespace {

// The root, a volume that is never ready, and one more volume at a folder of the test.
class FakeVolumes : public platform::VolumeSource {
public:
    QString card;
    QList<platform::Drive> drives() const override
    {
        return {{"/", "root"}, {"/media/empty-drive/", "card reader"}, {card, "card"}};
    }
    bool isReady(const QString &root) const override { return root != u"/media/empty-drive/"; }
};

} // namespace

class FolderBrowserTest : public QObject {
    Q_OBJECT

private slots:
    // The drive that is not ready: the message once, then back to the shown drive.
    void driveNotReady()
    {
        testing::ScriptedPrompts prompts;
        FakeVolumes volumes;
        DriveFolders driveFolders;
        FolderBrowser browser(&volumes, &prompts, &driveFolders, false);
        QSignalSpy shown(&browser, &FolderBrowser::currentDriveChanged);
        const QString folder = browser.folders()->path();
        browser.chooseDrive(QStringLiteral("/media/empty-drive/"));
        QCOMPARE(prompts.messages, QStringList{"Device Error or Drive NOT Ready."});
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().first().toString(), QStringLiteral("/"));
        QCOMPARE(browser.currentDrive(), QStringLiteral("/"));
        QCOMPARE(browser.folders()->path(), folder);
    }

    // Each drive's current folder belongs to the process: a drive picked in one window
    // shows the folder last shown on it in another.
    void windowsShareEachDrivesFolder()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("pictures/holiday")));
        testing::ScriptedPrompts prompts;
        FakeVolumes volumes;
        volumes.card = QDir::toNativeSeparators(dir.path()) + QDir::separator();
        DriveFolders driveFolders;
        FolderBrowser setup(&volumes, &prompts, &driveFolders, false);
        FolderBrowser tool(&volumes, &prompts, &driveFolders, true);
        const QString holiday = QDir::toNativeSeparators(dir.filePath("pictures/holiday"));
        QVERIFY(setup.openFolder(holiday));

        tool.chooseDrive(volumes.card);
        QCOMPARE(tool.folders()->path(), holiday);
        QCOMPARE(QDir::currentPath(), QDir(holiday).canonicalPath());
        QVERIFY(prompts.messages.isEmpty());
    }

    // The tools' file list shows hidden and system files; the setup window's does not.
    void hiddenFilesOnlyWhereAsked()
    {
        QTemporaryDir dir;
        testing::writeFile(dir, QStringLiteral("seen.jpg"));
        testing::writeFile(dir, QStringLiteral(".dotted.jpg"));
        testing::ScriptedPrompts prompts;
        FakeVolumes volumes;
        DriveFolders driveFolders;
        FolderBrowser plain(&volumes, &prompts, &driveFolders, false);
        FolderBrowser all(&volumes, &prompts, &driveFolders, true);
        for (FolderBrowser *browser : {&plain, &all}) {
            QVERIFY(browser->openFolder(dir.path()));
            browser->files()->setPattern(QStringLiteral("*.*"));
        }
        QCOMPARE(plain.files()->names(), QStringList{"seen.jpg"});
        QCOMPARE(all.files()->names(), (QStringList{".dotted.jpg", "seen.jpg"}));
    }
};

QTEST_GUILESS_MAIN(FolderBrowserTest)
#include "tst_folder_browser.moc"
