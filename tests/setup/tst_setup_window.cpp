// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/session.h"
#include "browse/browse_widgets.h"
#include "setup/setup_layout.h"
#include "setup/setup_window.h"
#include "support/box_changes.h"
#include "support/fake_services.h"
#include "support/layout_check.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QUrl>

using namespace vantaloop;

namespace {

// The system's root and whatever a test plugs in later.
class PluggableVolumes : public platform::VolumeSource {
public:
    QList<platform::Drive> extra;
    QList<platform::Drive> drives() const override
    {
        return QList<platform::Drive>{{"/", "root"}} + extra;
    }
    bool isReady(const QString &) const override { return true; }
};

struct Window {
    QTemporaryDir dir;
    testing::FakeServices fakes;
    PluggableVolumes volumes;
    Session session{fakes.services(&volumes), dir.path()};
    testing::ScriptedPrompts &prompts = fakes.prompts;
    SlideListModel &list = session.slideList();
    PlaybackController &playback = session.playback();
    DocumentController &document = session.document();
    FileSource &source = session.fileSource();
    SetupWindow window{&list, &session.selection(), &playback, &session.setup(), &source};

    // deep: the lists show a folder deep in a tree of long names.
    explicit Window(QSize size = {900, 600}, bool deep = false)
    {
        for (const char *name : {"b.jpg", "a.jpg", "sub/c.jpg", "skip.gif"}) {
            QDir(dir.path()).mkpath(QStringLiteral("sub"));
            testing::writeFile(dir, QLatin1String(name));
        }
        source.browser().openFolder(deep ? testing::deepFolder(dir) : dir.path());
        window.resize(size);
        window.show();
    }
    template <typename T> T *child(const char *name) const
    {
        return window.findChild<T *>(QLatin1String(name));
    }
    QString path(const char *name) const
    {
        return QDir::toNativeSeparators(dir.filePath(QLatin1String(name)));
    }
};

} // namespace

class SetupWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Add takes the selected files, then leaves none selected and Recursive off.
    void addTakesTheSelectedFiles()
    {
        Window w;
        auto *files = w.child<FileListView>("filPrep");
        files->selectionModel()->select(files->model()->index(1, 0), QItemSelectionModel::Select);
        w.child<QPushButton>("cmdAdd")->click();
        QCOMPARE(w.list.paths(), QStringList{w.path("b.jpg")});
        QVERIFY(w.document.modified());
        QCOMPARE(w.child<QLineEdit>("txtNum")->text(), QStringLiteral("1"));
        QVERIFY(files->selectionModel()->selectedIndexes().isEmpty());
    }

    void recursiveSelectsEveryFileAndAddsTheTree()
    {
        Window w;
        auto *recursive = w.child<QCheckBox>("chkRecursive");
        auto *files = w.child<FileListView>("filPrep");
        recursive->click();
        QCOMPARE(files->selectedRows(), (QList<int>{0, 1}));
        w.child<QPushButton>("cmdAdd")->click();
        QCOMPARE(w.list.paths(),
                 (QStringList{w.path("a.jpg"), w.path("b.jpg"), w.path("sub/c.jpg")}));
        QVERIFY(!recursive->isChecked());
        QVERIFY(files->selectedRows().isEmpty());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    void typeBoxesFilterTheFileList()
    {
        Window w;
        const QList<QCheckBox *> types =
            w.window.findChildren<QCheckBox *>(QStringLiteral("chkType"));
        QCOMPARE(types.size(), 5);
        QCOMPARE(types.at(2)->text(), QStringLiteral("JPG - JPEG"));
        types.at(1)->click(); // GIF
        QCOMPARE(w.source.browser().files()->pattern(), QStringLiteral("*.gif;*.jpg"));
        QCOMPARE(w.source.browser().files()->names(), (QStringList{"a.jpg", "b.jpg", "skip.gif"}));
    }

    // The type boxes and "Recursive" count however they change: the file list shows
    // what the boxes show.
    void boxesCountHoweverTheyChange_data()
    {
        QTest::addColumn<testing::BoxChange>("way");
        for (testing::BoxChange way : testing::AllBoxChanges)
            QTest::newRow(testing::boxChangeName(way)) << way;
    }
    void boxesCountHoweverTheyChange()
    {
        QFETCH(testing::BoxChange, way);
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        const QList<QCheckBox *> types =
            w.window.findChildren<QCheckBox *>(QStringLiteral("chkType"));
        QVERIFY(testing::toggleBox(types.at(1), way)); // GIF
        QCOMPARE(w.source.browser().files()->pattern(), QStringLiteral("*.gif;*.jpg"));
        QVERIFY(testing::toggleBox(types.at(2), way)); // JPEG, off
        QCOMPARE(w.source.browser().files()->names(), QStringList{"skip.gif"});
        QVERIFY(testing::toggleBox(types.at(2), way));
        QVERIFY(testing::toggleBox(w.child<QCheckBox>("chkRecursive"), way));
        QCOMPARE(w.child<FileListView>("filPrep")->selectedRows(), (QList<int>{0, 1, 2}));
    }

    // The box for the newer types: below "Recursive", unchecked, spoken by its caption
    // with the types in full, last in the tab chain after the long-standing controls;
    // checked, the file list shows them and a recursive Add takes them.
    void otherBoxTakesTheNewerTypes()
    {
        Window w;
        testing::writeFile(w.dir, QStringLiteral("shot.png"));
        testing::writeFile(w.dir, QStringLiteral("sub/phone.HEIC"));
        w.source.browser().openFolder(w.dir.path());
        auto *other = w.child<QCheckBox>("chkOther");
        QVERIFY(other);
        QVERIFY(!other->isChecked());
        QCOMPARE(other->text(), QStringLiteral("Other - PNG, WebP, ..."));
        QVERIFY(other->accessibleDescription().contains(QStringLiteral("HEIC")));
        QVERIFY(other->focusPolicy() & Qt::TabFocus);
        QVERIFY(other->geometry().top() > w.child<QCheckBox>("chkRecursive")->geometry().bottom());
        QCOMPARE(w.child<QLineEdit>("txtIndex")->nextInFocusChain(), other);
        QCOMPARE(w.source.browser().files()->pattern(), QStringLiteral("*.jpg"));

        other->click();
        QCOMPARE(w.source.browser().files()->names(), (QStringList{"a.jpg", "b.jpg", "shot.png"}));
        w.child<QCheckBox>("chkRecursive")->click();
        w.child<QPushButton>("cmdAdd")->click();
        QCOMPARE(w.list.paths(), (QStringList{w.path("a.jpg"), w.path("b.jpg"), w.path("shot.png"),
                                              w.path("sub/c.jpg"), w.path("sub/phone.HEIC")}));
    }

    // A real drop of file URLs on the window adds as Add does; a drag that carries no
    // local file is refused at the door.
    void dropAddsFilesAndFolders()
    {
        Window w;
        w.prompts.messages.clear();
        const QPoint at = w.window.rect().center();
        QMimeData remote;
        remote.setUrls({QUrl(QStringLiteral("https://example.org/a.jpg"))});
        QDragEnterEvent refused(at, Qt::CopyAction, &remote, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w.window, &refused);
        QVERIFY(!refused.isAccepted());

        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(w.path("skip.gif")), QUrl::fromLocalFile(w.path("sub")),
                       QUrl::fromLocalFile(w.dir.filePath(QStringLiteral("nothing.txt")))});
        QDragEnterEvent enter(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w.window, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w.window, &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(w.list.paths(), (QStringList{w.path("skip.gif"), w.path("sub/c.jpg")}));
        QVERIFY(w.document.modified());
        QCOMPARE(w.child<QLineEdit>("txtNum")->text(), QStringLiteral("2"));
        QCOMPARE(w.prompts.messages.size(), 1);
        QVERIFY(w.prompts.messages.first().contains(QStringLiteral("nothing.txt")));
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    // A volume mounted after start-up is in the drive list when it is opened.
    void driveListCatchesUpWhenOpened()
    {
        Window w;
        auto *drives = w.child<DriveList>("drvPrep");
        QCOMPARE(drives->count(), 1);
        w.volumes.extra.append(platform::Drive{"/media/usb/", "USB"});
        drives->showPopup();
        QCOMPARE(drives->count(), 2);
        QCOMPARE(drives->currentData().toString(), QStringLiteral("/"));
        drives->hidePopup();
    }

    // The desktop's font: 9 points (the test machines'), 11 (the default of KDE, GNOME
    // and LXQt) and 14, browsing a folder deep in a tree of long names. No text is cut
    // or runs into another, no control overlaps another, every control lies in its
    // frame, the folder list shows four rows and its current folder. The setup window
    // of an 800 × 600 frame is about 790 × 500, of a 640 × 480 one (the smallest screen)
    // 632 × 403; at 14 points its proportional columns are too narrow for the captions,
    // so that size is tried in a window as large as a 1280 × 1024 screen gives.
    void layoutFitsTheFont_data()
    {
        QTest::addColumn<double>("points");
        QTest::addColumn<QSize>("size");
        QTest::newRow("9 points") << 9.0 << QSize(790, 500);
        QTest::newRow("9 points, the smallest screen's") << 9.0 << QSize(632, 403);
        QTest::newRow("11 points") << 11.0 << QSize(790, 500);
        QTest::newRow("14 points") << 14.0 << QSize(1270, 880);
    }
    void layoutFitsTheFont()
    {
        QFETCH(double, points);
        QFETCH(QSize, size);
        const testing::DesktopFont desktop(points);
        Window w(size, true);
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        const QStringList faults = testing::layoutFaults(&w.window, setup_sizes::FolderListRows);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // Where the texts fit, at the test machines' font, the fixed sizes stay as they are.
    void fixedSizesStayWhereTheTextFits()
    {
        const testing::DesktopFont desktop(9);
        Window w({790, 500});
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        const auto pixels = [&w](double twips) {
            return qRound(twips * w.window.logicalDpiY() / 1440);
        };
        QCOMPARE(w.child<QPushButton>("cmdRemove")->size(), QSize(pixels(972), pixels(372)));
        QCOMPARE(w.child<QLineEdit>("txtTimer")->size(), QSize(pixels(972), pixels(288)));
        QCOMPARE(w.child<QWidget>("drvPrep")->height(), pixels(288));
        QCOMPARE(w.child<QLabel>("lblFile")->height(), pixels(252));
        for (const char *name : {"chkType", "chkRecursive", "optPos"}) {
            for (const QWidget *box : w.window.findChildren<QWidget *>(QLatin1String(name)))
                QVERIFY2(box->height() == pixels(192),
                         qPrintable(box->objectName() + QString::number(box->height())));
        }
    }

    // Every control has a name a screen reader can speak and is in the tab chain.
    void controlsAreNamedAndReachable()
    {
        Window w;
        for (const char *name : {"lstBox", "dirPrep", "filPrep", "drvPrep", "sldBar"}) {
            auto *widget = w.child<QWidget>(name);
            QVERIFY2(!widget->accessibleName().isEmpty(), name);
            QVERIFY2(widget->focusPolicy() & Qt::TabFocus, name);
        }
        // The tab order runs Add, then the list, then Remove.
        QCOMPARE(w.child<QPushButton>("cmdAdd")->nextInFocusChain(), w.child<QWidget>("lstBox"));
    }

    // The path label speaks the path it shows, not a fixed name.
    void pathLabelSpeaksThePath()
    {
        Window w;
        const QString picture = testing::writePicture(w.dir, QStringLiteral("shown.bmp"), {8, 6});
        w.list.addPaths({picture});
        w.playback.stepNext();
        auto *label = w.child<QLabel>("lblFile");
        QCOMPARE(label->text(), picture);
        QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(label);
        QVERIFY(spoken);
        QCOMPARE(spoken->text(QAccessible::Name), picture);
    }

    // The boxes limit what is typed, not what the program writes.
    void lengthLimitsAreForTypingOnly_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("number box") << "txtIndex"
                                    << "123456"
                                    << "1234";
        QTest::newRow("time box") << "txtTimer"
                                  << "123"
                                  << "12";
    }
    void lengthLimitsAreForTypingOnly()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        Window w;
        auto *edit = w.window.findChild<QLineEdit *>(box);
        edit->clear();
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), kept);
    }
    void slideNumbersAboveTenThousandShowWhole()
    {
        Window w;
        QStringList paths;
        for (int i = 0; i < 10010; ++i)
            paths.append(QStringLiteral("/nowhere/%1.jpg").arg(i, 5, 10, QLatin1Char('0')));
        w.list.addPaths(paths);
        w.playback.showEntry(10009);
        QCOMPARE(w.child<QLineEdit>("txtIndex")->text(), QStringLiteral("10010"));
    }

    // Tab into the position group lands on the selected button.
    void tabEntersThePositionsOnTheSelectedOne()
    {
        Window w;
        QApplication::setActiveWindow(&w.window);
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        const QList<QRadioButton *> positions =
            w.window.findChildren<QRadioButton *>(QStringLiteral("optPos"));
        for (int selected : {2, 0, 4}) {
            positions.at(selected)->click();
            auto *slider = w.child<QWidget>("sldBar");
            slider->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(slider, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), positions.at(selected));
        }
    }

    // Add, recursive or not, makes the shown folder the current one, so the next
    // file dialog starts there.
    void addMovesTheCurrentFolder_data()
    {
        QTest::addColumn<bool>("recursive");
        QTest::newRow("selected files") << false;
        QTest::newRow("recursive") << true;
    }
    void addMovesTheCurrentFolder()
    {
        QFETCH(bool, recursive);
        Window w;
        QDir::setCurrent(QDir::rootPath());
        if (recursive)
            w.child<QCheckBox>("chkRecursive")->click();
        w.child<QPushButton>("cmdAdd")->click();
        QCOMPARE(QDir::currentPath(), QDir(w.dir.path()).canonicalPath());
    }
};

QTEST_MAIN(SetupWindowTest)
#include "tst_setup_window.moc"
