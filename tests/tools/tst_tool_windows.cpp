// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window.h"
#include "browse/browse_widgets.h"
#include "platform/file_attributes.h"
#include "player/floating_toolbar.h"
#include "support/box_changes.h"
#include "support/layout_check.h"
#include "support/test_support.h"
#include "tools/attribute_window.h"
#include "tools/extension_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <sys/stat.h>

using namespace vantaloop;
using testing::BoxChange;

namespace {

struct Program {
    testing::ScriptedPrompts prompts;
    MainWindow window{{&prompts}, 0};
    QTemporaryDir dir;

    Program()
    {
        window.show();
        if (!QTest::qWaitFor([this] { return window.startedUp(); }))
            qFatal("start-up did not finish");
        QDir(dir.path()).mkpath(QStringLiteral("sub"));
        for (const char *name : {"a.jpeg", "b.JPEG", ".dot.jpeg", "keep.txt", "sub/c.jpeg"})
            testing::writeFile(dir, QLatin1String(name), name);
    }
    template <typename T> T *open(Command tool, bool fromSetupWindow = false)
    {
        const Menus &menus = fromSetupWindow ? window.setupMenus() : window.mainMenus();
        menuItem(menus.option, tool)->trigger();
        return window.findChild<T *>();
    }
    QStringList filesOnDisk(const QString &folder = {}) const
    {
        return QDir(dir.filePath(folder))
            .entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    }
};

template <typename T> T *child(QWidget *window, const char *name)
{
    return window->findChild<T *>(QLatin1String(name));
}

QStringList menuBarTitles(const MainWindow &window)
{
    QStringList titles;
    for (QAction *action : window.menuBar()->actions())
        titles.append(action->text());
    return titles;
}

} // namespace

class ToolWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void extensionToolOpensAsWritten_data()
    {
        QTest::addColumn<bool>("fromSetupWindow");
        QTest::newRow("main window's Option menu") << false;
        QTest::newRow("setup window's Option menu") << true;
    }
    void extensionToolOpensAsWritten()
    {
        QFETCH(bool, fromSetupWindow);
        Program p;
        auto *tool = p.open<ExtensionWindow>(Command::ChangeExtension, fromSetupWindow);
        QVERIFY(tool);
        QVERIFY(tool->isVisible());
        QCOMPARE(tool->windowTitle(), QStringLiteral("Change Files Extension"));
        QCOMPARE(child<QGroupBox>(tool, "fraExt")->title(),
                 QStringLiteral("Change File Extension"));
        QCOMPARE(child<QLineEdit>(tool, "txtExtFrom")->text(), QStringLiteral("jpeg"));
        QCOMPARE(child<QLineEdit>(tool, "txtExtTo")->text(), QStringLiteral("jpg"));
        QVERIFY(!child<QCheckBox>(tool, "chkRecursive")->isChecked());
        QVERIFY(!p.window.floatingToolbar()->isVisible());
        // A child without menus: the frame's own stand in the bar.
        QCOMPARE(menuBarTitles(p.window), (QStringList{"&File", "&Option", "&Help"}));
        // The child fills the frame's inner area.
        auto *frame = child<QMdiSubWindow>(&p.window, "frmExtensionFrame");
        QCOMPARE(frame->geometry().topLeft(), QPoint(0, 0));
        // In the window, OK, Close and Apply end 3 TH above the window's outer height
        // (title bar and borders included), centred on its outer width.
        const QFontMetricsF metrics(tool->font());
        const QRect ok = child<QPushButton>(tool, "cmdOK")->geometry();
        QVERIFY(frame->size() != tool->size());
        QVERIFY(qAbs(ok.bottom() + 1 - (frame->height() - 3 * metrics.height())) <= 1);
        QVERIFY(qAbs(2 * ok.left() + 3 * ok.width() + 6 * metrics.horizontalAdvance(u'W') -
                     frame->width()) <= 2);
        for (const char *name : {"cmdOK", "cmdClose", "cmdApply"}) {
            auto *button = child<QPushButton>(tool, name);
            QVERIFY2(!button->isDefault() && !button->autoDefault(), name);
        }
        // Focus order, starting in the old extension.
        QStringList chain;
        QWidget *widget = child<QWidget>(tool, "txtExtFrom");
        for (int i = 0; i < 9; ++i) {
            chain.append(widget->objectName());
            widget = widget->nextInFocusChain();
            while (!(widget->focusPolicy() & Qt::TabFocus))
                widget = widget->nextInFocusChain();
        }
        QCOMPARE(chain, (QStringList{"txtExtFrom", "filExt", "txtExtTo", "cmdOK", "cmdClose",
                                     "cmdApply", "drvExt", "dirExt", "chkRecursive"}));
    }

    // Recursive asks first; No unticks it and leaves every file selected.
    void recursiveAsksFirst()
    {
        Program p;
        auto *tool = p.open<ExtensionWindow>(Command::ChangeExtension);
        QVERIFY(tool->browser().openFolder(p.dir.path()));
        auto *recursive = child<QCheckBox>(tool, "chkRecursive");
        p.prompts.answers = {false};
        recursive->click();
        QTRY_COMPARE(p.prompts.questions.size(), 1);
        QVERIFY(!recursive->isChecked());
        QVERIFY(p.prompts.questions.first().contains(QDir::toNativeSeparators(p.dir.path())));
        auto *files = child<FileListView>(tool, "filExt");
        QCOMPARE(files->selectedRows().size(), 4); // hidden files listed too

        // Apply renames every selected file of the shown folder, not below it.
        child<QPushButton>(tool, "cmdApply")->click();
        QCOMPARE(p.filesOnDisk(), (QStringList{".dot.jpg", "a.jpg", "b.jpg", "keep.txt"}));
        QCOMPARE(p.filesOnDisk("sub"), QStringList{"c.jpeg"});
        QCOMPARE(tool->browser().files()->names(),
                 (QStringList{".dot.jpg", "a.jpg", "b.jpg", "keep.txt"}));
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    // However "Recursive" is ticked, the question follows and Apply does what the box
    // then shows: No unticks it, and only the shown folder's files are renamed (all of
    // them selected); Yes renames the tree. Asked once, not again at Apply.
    void recursiveAsksHoweverTicked_data()
    {
        QTest::addColumn<BoxChange>("way");
        QTest::addColumn<bool>("answer");
        for (BoxChange way : testing::AllBoxChanges) {
            for (bool answer : {false, true})
                QTest::addRow("%s, %s", testing::boxChangeName(way), answer ? "yes" : "no")
                    << way << answer;
        }
    }
    void recursiveAsksHoweverTicked()
    {
        QFETCH(BoxChange, way);
        QFETCH(bool, answer);
        Program p;
        auto *tool = p.open<ExtensionWindow>(Command::ChangeExtension);
        QVERIFY(QTest::qWaitForWindowExposed(tool));
        QVERIFY(tool->browser().openFolder(p.dir.path()));
        auto *recursive = child<QCheckBox>(tool, "chkRecursive");
        p.prompts.answers = {answer};
        QVERIFY(testing::toggleBox(recursive, way));
        QTRY_COMPARE(p.prompts.questions.size(), 1);
        QCOMPARE(recursive->isChecked(), answer);
        QCOMPARE(child<FileListView>(tool, "filExt")->selectedRows().size(), 4);

        child<QPushButton>(tool, "cmdApply")->click();
        QCOMPARE(p.prompts.questions.size(), 1);
        QCOMPARE(p.filesOnDisk(), (QStringList{".dot.jpg", "a.jpg", "b.jpg", "keep.txt"}));
        QCOMPARE(p.filesOnDisk("sub"), QStringList{answer ? "c.jpg" : "c.jpeg"});
    }

    // Apply pressed before the question came (a screen reader's toggle, then at once
    // its press): the question is asked first, and the answer decides.
    void applyRightAfterTickingAsksFirst()
    {
        Program p;
        auto *tool = p.open<ExtensionWindow>(Command::ChangeExtension);
        QVERIFY(tool->browser().openFolder(p.dir.path()));
        auto *recursive = child<QCheckBox>(tool, "chkRecursive");
        p.prompts.answers = {false};
        QVERIFY(testing::toggleBox(recursive, BoxChange::ScreenReader));
        child<QPushButton>(tool, "cmdApply")->click();
        QCOMPARE(p.prompts.questions.size(), 1);
        QVERIFY(!recursive->isChecked());
        QCOMPARE(p.filesOnDisk("sub"), QStringList{"c.jpeg"});
        QCoreApplication::processEvents();
        QCOMPARE(p.prompts.questions.size(), 1);
    }

    // The attribute boxes, "Normal" and "Recursive" follow their rules however they
    // change, and Apply gives the files what the boxes show: Read Only and Hidden
    // ticked keep a read-only file read-only and take a system file's bit away.
    void attributeBoxesAgreeWithApply_data()
    {
        QTest::addColumn<BoxChange>("way");
        for (BoxChange way : testing::AllBoxChanges)
            QTest::newRow(testing::boxChangeName(way)) << way;
    }
    void attributeBoxesAgreeWithApply()
    {
        QFETCH(BoxChange, way);
        Program p;
        QTemporaryDir dir;
        const QString readOnly = testing::writeFile(dir, QStringLiteral("ro.jpg"), "ro");
        const QString system = testing::writeFile(dir, QStringLiteral("sys.jpg"), "sys");
        if (!platform::setFileAttributes(system, 4).isEmpty())
            QSKIP("this file system keeps no user extended attributes");
        QVERIFY(platform::setFileAttributes(readOnly, 1).isEmpty());
        auto *tool = p.open<AttributeWindow>(Command::ChangeAttribute);
        QVERIFY(QTest::qWaitForWindowExposed(tool));
        QVERIFY(tool->browser().openFolder(dir.path()));
        auto *normal = child<QRadioButton>(tool, "optAttr");
        const QList<QCheckBox *> boxes = tool->findChildren<QCheckBox *>(QStringLiteral("chkAttr"));
        const auto shown = [&] {
            QString marks = normal->isChecked() ? QStringLiteral("N") : QStringLiteral("-");
            for (const QCheckBox *box : boxes)
                marks += box->isChecked() ? u'x' : u'-';
            return marks;
        };

        QVERIFY(testing::toggleBox(boxes.at(0), way));
        QVERIFY(testing::toggleBox(boxes.at(1), way));
        QCOMPARE(shown(), QStringLiteral("-xx--"));
        QCOMPARE(tool->inputs().mask(), 3u);
        child<QPushButton>(tool, "cmdApply")->click();
        QCOMPARE(p.prompts.messages, QStringList());
        QCOMPARE(platform::fileAttributes(readOnly), 3u);
        QCOMPARE(platform::fileAttributes(system), 3u);
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(readOnly).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, 0444u);

        // "Normal" unticks every box; unselected by itself, it is selected again.
        QVERIFY(testing::toggleBox(normal, way));
        QCOMPARE(shown(), QStringLiteral("N----"));
        QCOMPARE(tool->inputs().mask(), 0u);
        QVERIFY(testing::toggleBox(normal, way));
        QCOMPARE(shown(), QStringLiteral("N----"));

        // "Recursive" empties the file selection.
        auto *files = child<FileListView>(tool, "filAttr");
        files->selectAll();
        QVERIFY(testing::toggleBox(child<QCheckBox>(tool, "chkRecursive"), way));
        QVERIFY(tool->inputs().recursive());
        QVERIFY(files->selectedRows().isEmpty());
    }

    // What failed is named with the file's own name and the reason whole, also deep
    // in a long path.
    void failuresAreNamedWhole()
    {
        Program p;
        const QString deep = QStringLiteral("a-long-folder-name-").repeated(4) + u'/';
        const QString folder = deep.repeated(3);
        QVERIFY(QDir(p.dir.path()).mkpath(folder));
        testing::writeFile(p.dir, folder + QStringLiteral("K.JPG"), "upper");
        testing::writeFile(p.dir, folder + QStringLiteral("K.jpg"), "lower");
        auto *tool = p.open<ExtensionWindow>(Command::ChangeExtension);
        QVERIFY(tool->browser().openFolder(p.dir.filePath(folder)));
        child<QLineEdit>(tool, "txtExtFrom")->setText(QStringLiteral("jpg"));
        child<QLineEdit>(tool, "txtExtTo")->setText(QStringLiteral("gif"));
        child<FileListView>(tool, "filExt")->selectAll();
        child<QPushButton>(tool, "cmdApply")->click();
        QCOMPARE(p.prompts.questions, QStringList());
        QCOMPARE(p.prompts.messages.size(), 1);
        const QString message = p.prompts.messages.first();
        QVERIFY2(message.endsWith(QStringLiteral(
                     "/K.jpg: Another file was just renamed to \"K.gif\"; this one was left as "
                     "it is.")),
                 qPrintable(message));
        QVERIFY(message.contains(QChar(0x2026)));
    }

    // OK applies, then discards the window: the next opening starts from the defaults.
    // Opening it again while it is open keeps what was typed.
    void okAppliesAndDiscards()
    {
        Program p;
        auto *tool = p.open<ExtensionWindow>(Command::ChangeExtension);
        QVERIFY(tool->browser().openFolder(p.dir.path()));
        child<QLineEdit>(tool, "txtExtTo")->setText(QStringLiteral("jpe"));
        QCOMPARE(p.open<ExtensionWindow>(Command::ChangeExtension), tool);
        QCOMPARE(child<QLineEdit>(tool, "txtExtTo")->text(), QStringLiteral("jpe"));

        p.prompts.answers = {true};
        child<QCheckBox>(tool, "chkRecursive")->click();
        QPointer<ExtensionWindow> gone(tool);
        child<QPushButton>(tool, "cmdOK")->click();
        QCOMPARE(p.filesOnDisk("sub"), QStringList{"c.jpe"});
        QTRY_VERIFY(gone.isNull());
        auto *again = p.open<ExtensionWindow>(Command::ChangeExtension);
        QCOMPARE(child<QLineEdit>(again, "txtExtTo")->text(), QStringLiteral("jpg"));
    }

    // No text cut or run into another, no control over another, every control in its
    // frame, the folder list showing its current folder and three rows (its height is
    // what the proportional rows leave it), browsing a folder deep in a
    // tree of long names: at the test machines' font in the frame of an 800 × 600 screen
    // and of the smallest, 640 × 480; at 11 points (the default of KDE, GNOME and LXQt)
    // in the larger one (in the smallest the attribute tool's rows leave its folder
    // list no room).
    void layoutFitsTheFont_data()
    {
        QTest::addColumn<double>("points");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<bool>("attribute");
        for (const QSize frame : {QSize(800, 600), QSize(640, 480)}) {
            for (double points : {9.0, 11.0}) {
                if (points > 9 && frame.width() < 800)
                    continue;
                for (bool attribute : {false, true}) {
                    QTest::addRow("%s, %g points, %dx%d", attribute ? "attribute" : "extension",
                                  points, frame.width(), frame.height())
                        << points << frame << attribute;
                }
            }
        }
    }
    void layoutFitsTheFont()
    {
        QFETCH(double, points);
        QFETCH(QSize, frame);
        QFETCH(bool, attribute);
        const testing::DesktopFont desktop(points);
        Program p;
        p.window.resize(frame);
        // A tool starts in the current folder.
        const QString before = QDir::currentPath();
        const auto back = qScopeGuard([&before] { QDir::setCurrent(before); });
        QVERIFY(QDir::setCurrent(testing::deepFolder(p.dir)));
        ToolWindow *tool =
            attribute ? static_cast<ToolWindow *>(p.open<AttributeWindow>(Command::ChangeAttribute))
                      : p.open<ExtensionWindow>(Command::ChangeExtension);
        QVERIFY(QTest::qWaitForWindowExposed(tool));
        QCOMPARE(tool->parentWidget()->width(), frame.width());
        const QStringList faults = testing::layoutFaults(tool);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // The attribute tool's rules through its controls.
    void attributeToolRules()
    {
        Program p;
        auto *tool = p.open<AttributeWindow>(Command::ChangeAttribute);
        QVERIFY(tool);
        QCOMPARE(tool->windowTitle(), QStringLiteral("Change Files Attribute"));
        QVERIFY(tool->browser().openFolder(p.dir.path()));
        auto *text = child<QLineEdit>(tool, "txtAttrFrom");
        auto *normal = child<QRadioButton>(tool, "optAttr");
        auto *recursive = child<QCheckBox>(tool, "chkRecursive");
        const QList<QCheckBox *> boxes = tool->findChildren<QCheckBox *>(QStringLiteral("chkAttr"));
        QCOMPARE(text->text(), QStringLiteral("*.*"));
        QVERIFY(normal->isChecked());
        QCOMPARE(boxes.size(), 4);

        boxes.at(0)->click();
        boxes.at(1)->click();
        QVERIFY(!normal->isChecked());
        QCOMPARE(tool->inputs().mask(), 3u);
        normal->click();
        QVERIFY(normal->isChecked() && !boxes.at(0)->isChecked() && !boxes.at(1)->isChecked());
        normal->click(); // clicking it again changes nothing
        QVERIFY(normal->isChecked());

        recursive->click();
        auto *files = child<FileListView>(tool, "filAttr");
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {},
                          files->visualRect(files->model()->index(1, 0)).center());
        QCOMPARE(files->selectedRows(), QList<int>{1});
        QVERIFY(!recursive->isChecked());
        QCOMPARE(text->text(), QString());

        text->setFocus();
        QTest::keyClicks(text, QStringLiteral("jpeg"));
        QVERIFY(files->selectedRows().isEmpty());
    }
};

QTEST_MAIN(ToolWindowsTest)
#include "tst_tool_windows.moc"
