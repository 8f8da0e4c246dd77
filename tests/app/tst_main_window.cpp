// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window.h"
#include "app/message_box_prompts.h"
#include "player/floating_toolbar.h"
#include "player/image_viewer.h"
#include "player/image_window.h"
#include "player/presenter_model.h"
#include "player/presenter_window.h"
#include "setup/setup_window.h"
#include "slides/list_file.h"
#include "support/fake_services.h"
#include "support/text_columns.h"
#include "welcome/welcome_screen.h"

#include <QAccessible>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>
#include <functional>

using namespace vantaloop;

namespace {

// Looks an action up by its object name among the bar's direct children only, so an action nested
// deeper is not found; nullptr comes back when none matches, and callers such as twins call
// through the result at once, so every key they pass must name an action the bar really has.
QAction *button(const QToolBar *bar, const char *key)
{
    return bar->findChild<QAction *>(QLatin1String(key), Qt::FindDirectChildrenOnly);
}

// Reads the visibility of six toolbar buttons in a fixed order: each plain button followed by its
// "On" twin. A stopped show, for example, reads {true, false, true, false, true, false}: Play,
// Pause and Back shown, their twins hidden.
QList<bool> twins(const QToolBar *bar)
{
    QList<bool> visible;
    // The order of these keys is the order of the expected lists in
    // bothToolbarsFollowThePlayState; reordering them changes what every comparison there means.
    for (const char *key : {"Play", "PlayOn", "Pause", "PauseOn", "Back", "BackOn"})
        visible.append(button(bar, key)->isVisible());
    return visible;
}

// Separators come out as "-" and every other item as its raw text, access-key ampersands included,
// so the expected lists must spell "&New" and not "New".
QStringList captions(const QMenu *menu)
{
    QStringList result;
    for (const QAction *item : menu->actions())
        result.append(item->isSeparator() ? QStringLiteral("-") : item->text());
    return result;
}

// Matches the whole text exactly, ampersands and spacing included, and returns the first match or
// nullptr; callers trigger the result without a check, so the caption has to be spelled as the
// menu spells it, e.g. "Save &As  ..." with two spaces.
QAction *menuItem(const QMenu *menu, const QString &caption)
{
    for (QAction *item : menu->actions()) {
        if (item->text() == caption)
            return item;
    }
    return nullptr;
}

// QWidget::cursor() also reports a cursor the window never set on itself, so the attribute test
// makes sure the blank shape was set on this window and is not just inherited.
bool pointerHidden(const QWidget *window)
{
    return window->testAttribute(Qt::WA_SetCursor) && window->cursor().shape() == Qt::BlankCursor;
}

// A key as the keyboard gives it, also one without a character (the multimedia keys).
void pressKey(QWidget *widget, int key)
{
    // Click sends a press and then a release; the empty text is what a key with no character
    // (Key_MediaStop, Key_MediaNext) carries, and the same helper serves letters such as V and C,
    // whose handlers then see the key code only.
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(key), QString(), Qt::NoModifier);
}

// The pointer moves over a widget with no button held.
void movePointer(QWidget *widget, QPoint to)
{
    // The global position is mapped from the widget, so a handler that reads either position sees
    // one consistent point; both button arguments are NoButton, as for a pointer moved with
    // nothing held.
    QMouseEvent move(QEvent::MouseMove, to, widget->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers the move at once, in this call, so the test does not depend on where the
    // real pointer is or on the platform sending motion events.
    QApplication::sendEvent(widget, &move);
}

// Counts the times a window is raised.
struct RaiseCount : QObject {
    // Counts the raises seen since the last reset; raisesTheToolbar sets it back to zero before
    // each action it checks.
    int count = 0;
    // The filter goes on in the constructor, so the count starts from the moment this object
    // exists; it has no parent and is removed from the window when it goes out of scope.
    explicit RaiseCount(QWidget *window) { window->installEventFilter(this); }
    // Every event passes through here first; ZOrderChange is the one a widget receives when its
    // stacking order among its siblings changes, which is what a raise produces.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ZOrderChange)
            ++count;
        // Returning false lets every event, counted or not, go on to the window as usual, so
        // watching does not change what it watches.
        return false;
    }
};

// One running program per test: the fakes stand in for the services the window uses, and the
// members rely on declaration order. fakes comes before window so that fakes.services() exists
// when window is built, and session comes after window because it binds to window.session().
// Destruction runs in reverse, so the temporary folder goes first, then the window, and the fakes
// outlive the window that uses them.
struct Program {
    testing::FakeServices fakes;
    // These references only rename parts of fakes for shorter test code; each test writes scripted
    // answers or reads recorded calls through them.
    testing::ScriptedPrompts &prompts = fakes.prompts;
    testing::FakeHelp &help = fakes.help;
    testing::FakeScreenSaver &screenSaver = fakes.screenSaver;
    MainWindow window;
    // Bound after window has been constructed; moving this member above window would bind it to an
    // object not yet built.
    Session &session = window.session();
    // Scratch folder for the pictures, lists and PDFs a test writes; it is deleted with everything
    // in it when the Program goes out of scope.
    QTemporaryDir dir;

    // welcome: how long the welcome screen stays; by default its first tick comes at
    // once, and the program is ready when the constructor returns.
    explicit Program(int welcome = 0, bool waitForStartUp = true)
        : window(fakes.services(), welcome)
    {
        // The window is shown first because start-up, and the welcome screen's first tick that
        // starts it, only run once it is up and the event loop turns.
        window.show();
        // qWaitFor spins the event loop until startedUp() holds or its default timeout passes. A
        // constructor cannot use QVERIFY, which only returns from a void function, so a start-up
        // that never finishes aborts the whole test run with qFatal instead.
        if (waitForStartUp && !QTest::qWaitFor([this] { return window.startedUp(); }))
            qFatal("start-up did not finish");
    }
    // findChild searches all descendants by default, so the main toolbar is found wherever in the
    // frame it sits, as long as exactly one toolbar is named "tlBar".
    QToolBar *mainBar() const { return window.findChild<QToolBar *>(QStringLiteral("tlBar")); }
    QToolBar *floatingBar() const { return window.floatingToolbar()->toolBar(); }
    // Writes n pictures of 40x30 named by their index and adds them with a single addPaths call.
    // For n = 3 they are 0.bmp, 1.bmp and 2.bmp; later checks depend on both, e.g. an image window
    // of 40x30 and the accessible name "Slide 1 of 2, 0.bmp".
    void addPictures(int n)
    {
        QStringList paths;
        for (int i = 0; i < n; ++i)
            paths.append(
                testing::writePicture(dir, QStringLiteral("%1.bmp").arg(i), QSize(40, 30)));
        // All paths go in at once, so the list holds them in index order, 0.bmp at index 0.
        session.slideList().addPaths(paths);
    }
};

} // namespace

// Every test slot builds its own Program, so windows, fakes and the slide list start fresh for
// each one; only what initTestCase sets and files outside the scratch folder carry over between
// slots.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before any other slot, so every Program and every file dialog of the run already
    // sees the test-mode locations.
    void initTestCase()
    {
        // The file dialogs' own settings go to a scratch place, not the user's.
        QStandardPaths::setTestModeEnabled(true);
    }

    // Checks the state the constructor leaves behind, with no action taken yet.
    void startUpLeavesTheProgramReady()
    {
        Program p;
        // Before anything is opened, the title names an untitled list in the program's own folder,
        // written with the platform's separators.
        const QString untitled = QDir::toNativeSeparators(QCoreApplication::applicationDirPath() +
                                                          QStringLiteral("/Untitle.vvv"));
        QCOMPARE(p.window.windowTitle(), untitled + " - Play Image Files Version 1.0");
        // Start-up also moves the current directory to the program's folder, so relative paths
        // resolve from there from then on.
        QCOMPARE(QDir::currentPath(), QCoreApplication::applicationDirPath());
        QCOMPARE(p.session.slideList().count(), 0);
        // -1 stands for no current picture, which an empty, stopped list has.
        QCOMPARE(p.session.playback().currentIndex(), -1);
        QCOMPARE(p.session.playback().playState(), PlayState::Stopped);
        QVERIFY(p.window.setupWindow()->isVisible());
        QVERIFY(!p.window.imageWindow()->isVisible());
        QCOMPARE(p.window.imageWindow()->pos(), QPoint(0, 0));

        // The screen's full geometry, not the available one, is what the toolbar's place is
        // reckoned from here.
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        FloatingToolbar *floating = p.window.floatingToolbar();
        QVERIFY(floating->isVisible());
        QVERIFY(floating->windowFlags() & Qt::WindowStaysOnTopHint);
        // The floating toolbar is 142 by 26 and sits flush in the bottom right corner; on a
        // 1920x1080 screen that puts it at (1778, 1054).
        QCOMPARE(floating->geometry(), QRect(screen.width() - 142, screen.height() - 26, 142, 26));
        // The frame is 800x600 but never larger than the screen; on a 640x480 screen it would be
        // 640x480.
        QCOMPARE(p.window.size(), QSize(800, 600).boundedTo(screen));

        // The timer box starts at "1", the count box at "0" for an empty list, and the index box
        // empty while nothing is shown.
        auto *txtTimer = p.window.findChild<QLineEdit *>(QStringLiteral("txtTimer"));
        QCOMPARE(txtTimer->text(), QStringLiteral("1"));
        QCOMPARE(p.window.findChild<QLineEdit *>(QStringLiteral("txtNum"))->text(), "0");
        QCOMPARE(p.window.findChild<QLineEdit *>(QStringLiteral("txtIndex"))->text(), QString());
    }

    // A No to the exit question leaves every window as it was, and only a Yes ends the program.
    void closingAsksAndNoKeepsEverything()
    {
        Program p;
        // The spy records each programEnding emission, so the test can tell a refused exit (none)
        // from a carried-out one (exactly one).
        QSignalSpy ending(&p.window, &MainWindow::programEnding);
        // ScriptedPrompts hands out these answers in order, one per question asked; here the first
        // question gets No.
        p.prompts.answers = {false};
        p.window.close();
        // close() returned with the window still visible: the refusal kept it open.
        QVERIFY(p.window.isVisible());
        QVERIFY(p.window.floatingToolbar()->isVisible());
        QVERIFY(ending.isEmpty());
        // The prompts record the wording of each question, so a second question or a changed text
        // shows up here.
        QCOMPARE(p.prompts.questions, QStringList{"Do you really want to exit?"});

        p.prompts.answers = {true};
        p.window.close();
        // A single emission: a Yes ends the program once, not once per window.
        QCOMPARE(ending.size(), 1);
    }

    // While the picture shows, the floating toolbar is its transient, which a window
    // manager keeps above it even where it lifts the picture above the stay-on-top layer;
    // when the show stops, the toolbar stands on its own again, and again at the next.
    void theToolbarIsThePicturesTransientWhileItShows()
    {
        // Two pictures, so Play has something to show and the image window comes up.
        Program p;
        p.addPictures(2);
        QWindow *toolbar = p.window.floatingToolbar()->windowHandle();
        QVERIFY(toolbar);
        // Before any show the toolbar stands alone, with no transient parent.
        QCOMPARE(toolbar->transientParent(), nullptr);
        // Two rounds, so the relation is shown to be set up again for a second show and not only
        // once.
        for (int show = 0; show < 2; ++show) {
            button(p.floatingBar(), "Play")->trigger();
            ImageWindow *image = p.window.imageWindow();
            // The image window comes up through the event loop, not within trigger(), hence the
            // waiting form.
            QTRY_VERIFY(image->isVisible());
            // The transient relation may be set a little after the window appears, so this too is
            // waited for.
            QTRY_COMPARE(toolbar->transientParent(), image->windowHandle());
            QVERIFY(p.window.floatingToolbar()->isVisible());
            button(p.floatingBar(), "Stop")->trigger();
            QTRY_VERIFY(!image->isVisible());
            // Checked without waiting once the image is hidden: the toolbar stands alone again as
            // soon as the picture has gone.
            QCOMPARE(toolbar->transientParent(), nullptr);
            QVERIFY(p.window.floatingToolbar()->isVisible());
        }
    }

    // Exit ends the program at once after Yes, whichever way it was reached: no second
    // question, no window left behind.
    void exitEndsTheProgramAtOnce_data()
    {
        // way picks the route to Exit: "frame" and "setup" pick which File menu is used, and
        // "close" uses the window's close box.
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QStringList>("questions");
        const QString save = QStringLiteral("Do you want to save changes?");
        const QString exit = QStringLiteral("Do you really want to exit?");
        QTest::newRow("File menu of the frame")
            << "frame" << false << QList<bool>{true} << QStringList{exit};
        QTest::newRow("File menu of the setup window")
            << "setup" << false << QList<bool>{true} << QStringList{exit};
        QTest::newRow("close box") << "close" << false << QList<bool>{true} << QStringList{exit};
        // With unsaved changes the save question comes first; No to it still lets the exit
        // question follow, and Yes to that ends the program.
        QTest::newRow("after No to saving")
            << "frame" << true << QList<bool>{false, true} << QStringList{save, exit};
    }
    void exitEndsTheProgramAtOnce()
    {
        QFETCH(QString, way);
        QFETCH(bool, modified);
        QFETCH(QList<bool>, answers);
        QFETCH(QStringList, questions);
        Program p;
        // setModified decides whether the save question comes before the exit question.
        p.session.document().setModified(modified);
        p.prompts.answers = answers;
        // The exit is queued to run inside the loop that exec() starts below, because ending the
        // program has to return from a running event loop.
        QTimer::singleShot(0, &p.window, [&] {
            if (way == u"close")
                p.window.close();
            else
                menuItem(way == u"frame" ? p.window.mainMenus().file : p.window.setupMenus().file,
                         "E&xit")
                    ->trigger();
        });
        // A program that asks again (and hears No) would run on: stop waiting then.
        QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(99); });
        // exec() gives back 0 only when the program quit by itself; 99 means the safety timer
        // fired first.
        QCOMPARE(QCoreApplication::exec(), 0);
        QCOMPARE(p.prompts.questions, questions);
        // Help is closed exactly once on exit, even in rows where it was never opened.
        QCOMPARE(p.help.calls, QStringList{"close"}); // also when help was never opened
        QVERIFY(!p.window.floatingToolbar()->isVisible());
        QVERIFY(!p.window.imageWindow()->isVisible());
    }

    // Every item of both windows' menus, of both toolbars and of the popup menu names a
    // command that the table runs; separators and the recent entries name none.
    void everyItemRunsACommand()
    {
        Program p;
        QList<QAction *> items;
        // inOrder() lists each set's menus in menu bar order; the popup and both toolbars are
        // added after, so every place a command can be chosen from is covered.
        for (const Menus *menus : {&p.window.mainMenus(), &p.window.setupMenus()}) {
            for (const QMenu *menu : menus->inOrder())
                items.append(menu->actions());
        }
        items.append(p.window.setupWindow()->popupMenu()->actions());
        items.append(p.mainBar()->actions());
        items.append(p.floatingBar()->actions());
        int named = 0;
        for (const QAction *item : std::as_const(items)) {
            // Separators and recent-file entries open lists rather than running table commands, so
            // they must map to Command::None and are left out of the count.
            if (item->isSeparator() || isRecentEntry(item)) {
                QCOMPARE(commandOf(item), Command::None);
                continue;
            }
            // The item's text is printed on failure, so a failing run names the item whose command
            // the table does not hold.
            QVERIFY2(p.window.commands().holds(commandOf(item)), qPrintable(item->text()));
            ++named;
        }
        // The frame's File, Option and Help; the setup window's File, View, Control,
        // Option and Help; the popup; the two toolbars.
        QCOMPARE(named, (7 + 6 + 2) + (7 + 7 + 6 + 6 + 2) + 8 + 14 + 10);
    }

    // The menu bar shows the setup window's menus only while it is the active child
    // and can be seen; the frame's own File, Option and Help otherwise.
    void menuBarFollowsTheShownChild()
    {
        Program p;
        // The lambda reads the bar afresh at each call, so each comparison sees the bar as it is
        // after the step before.
        const auto bar = [&p] {
            QStringList titles;
            for (QAction *action : p.window.menuBar()->actions())
                titles.append(action->text());
            return titles;
        };
        // The setup window's File and View titles carry no access key, unlike the frame's "&File",
        // so the two lists also tell which menus stand in the bar.
        const QStringList setup{"File", "View", "&Control", "&Option", "&Help"};
        const QStringList frame{"&File", "&Option", "&Help"};
        // The setup window's MDI child, found by its object name.
        QMdiSubWindow *child =
            p.window.findChild<QMdiSubWindow *>(QStringLiteral("frmPrepareFrame"));
        QCOMPARE(bar(), setup);
        // A minimized child no longer counts as shown, so the frame's own three menus take over
        // the bar.
        child->showMinimized();
        QCOMPARE(bar(), frame);
        // Vanta Loop brings the setup window back, and its menus with it.
        menuItem(p.window.mainMenus().option, "&Vanta Loop")->trigger();
        QCOMPARE(bar(), setup);
        // Closing the child hides it, and the bar again falls back to the frame's menus; Vanta
        // Loop restores both once more.
        child->close();
        QCOMPARE(bar(), frame);
        menuItem(p.window.mainMenus().option, "&Vanta Loop")->trigger();
        QCOMPARE(bar(), setup);
    }

    // Before the frame first has the keyboard (no window manager gives it) no child is
    // active; the bar shows the menus of the child in front all the same, and a click
    // on "File" opens the File menu it was made on.
    void menuBarOfTheFrontChildWithoutTheKeyboard()
    {
        Program p;
        // A second top-level window takes the activation, so the frame has never had the keyboard
        // when the bar is read.
        QWidget elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        // The precondition of this test: with the frame inactive, no MDI child is active either.
        QVERIFY(!p.window.isActiveWindow());
        QMenuBar *bar = p.window.menuBar();
        QStringList titles;
        for (QAction *action : bar->actions())
            titles.append(action->text());
        QCOMPARE(titles, (QStringList{"File", "View", "&Control", "&Option", "&Help"}));
        // A click in the middle of the bar's first entry, the one that should open the setup
        // window's File menu.
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(bar->actions().at(0)).center());
        // The menu opens through the event loop, so the active popup is waited for.
        QTRY_COMPARE(QApplication::activePopupWidget(), p.window.setupMenus().file);
        // The popup is closed here so that it does not hold the pointer and keyboard when the next
        // test starts.
        p.window.setupMenus().file->close();
    }

    // The file dialogs leave no settings behind: no "QtProject" file where there was
    // none, and one that was there as it was.
    void fileDialogsKeepNoSettings()
    {
        // Because of test mode, set in initTestCase, this is a scratch configuration folder, not
        // the user's real one.
        const QString file =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
            QStringLiteral("/QtProject.conf");
        // The file is removed first so that the check after the first dialog starts from "none
        // there".
        QFile::remove(file);
        MessageBoxPrompts prompts(nullptr);
        // chooseFile blocks in the dialog's own loop, so the cancel is queued ahead of it: the
        // timer fires inside that loop, waits until the file dialog is the active modal widget,
        // and closes it as a cancel would.
        const auto cancelled = [&prompts](platform::FileChoice choice) {
            QTimer::singleShot(0, qApp, [] {
                QTRY_VERIFY(qobject_cast<QFileDialog *>(QApplication::activeModalWidget()));
                QApplication::activeModalWidget()->close();
            });
            return prompts.chooseFile(choice, QDir::tempPath());
        };
        // A cancelled dialog gives back an empty path.
        QCOMPARE(cancelled(platform::FileChoice::OpenList), QString());
        QVERIFY(!QFileInfo::exists(file));

        {
            QSettings other(QSettings::UserScope, QStringLiteral("QtProject"));
            other.setValue(QStringLiteral("FileDialog/history"), QStringList{"file:///else"});
            other.setValue(QStringLiteral("Other/kept"), 1);
        }
        QCOMPARE(cancelled(platform::FileChoice::SaveList), QString());
        QSettings after(QSettings::UserScope, QStringLiteral("QtProject"));
        // Exactly the two keys written above remain, so the dialog neither added a key nor dropped
        // one.
        QCOMPARE(after.allKeys(), (QStringList{"FileDialog/history", "Other/kept"}));
        // The history list holds what was written before, so the dialog left its own history out
        // of the file.
        QCOMPARE(after.value(QStringLiteral("FileDialog/history")).toStringList(),
                 QStringList{"file:///else"});
        // Removed again so that later tests find no file left behind.
        QFile::remove(file);
    }

    // F1 opens the help from every window of the program, modal ones included.
    void f1InModalWindows_data()
    {
        // The three kinds of modal window, each reached by a different route.
        QTest::addColumn<QString>("window");
        QTest::newRow("About box") << "about";
        QTest::newRow("message box") << "message";
        QTest::newRow("file dialog") << "file";
    }
    void f1InModalWindows()
    {
        QFETCH(QString, window);
        Program p;
        // A QPointer becomes null when its widget is deleted; the last check uses this to see that
        // closing really destroyed the window.
        QPointer<QWidget> modal;
        // The About box is opened by the menu item, as a user would, and picked up as the modal
        // widget it becomes.
        if (window == u"about") {
            menuItem(p.window.mainMenus().help, "&About")->trigger();
            modal = QApplication::activeModalWidget();
        } else if (window == u"message") {
            // The message box and file dialog are built here, parented to the frame, and shown by
            // the lines below.
            modal = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Vantaloop"),
                                    QStringLiteral("A question"), QMessageBox::Ok, &p.window);
        } else {
            auto *dialog = new QFileDialog(&p.window);
            // The widget-based dialog, so the key press goes to Qt's own widgets and not to a
            // platform dialog the test cannot reach.
            dialog->setOption(QFileDialog::DontUseNativeDialog);
            modal = dialog;
        }
        QVERIFY(modal);
        // Deleted on close, so closing it at the end makes the QPointer null.
        modal->setAttribute(Qt::WA_DeleteOnClose);
        // The modality is set before show() below, where it takes effect for the window.
        modal->setWindowModality(Qt::ApplicationModal);
        modal->show();
        modal->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(modal));
        QCOMPARE(QApplication::activeModalWidget(), modal.data());
        // Some dialogs give no child the focus; the key then goes to the dialog itself.
        QWidget *focus = modal->focusWidget() ? modal->focusWidget() : modal.data();
        QTest::keyClick(focus, Qt::Key_F1);
        // Exactly one call, opening the contents, whichever modal window had the key.
        QCOMPARE(p.help.calls, QStringList{"contents"});
        modal->close();
        // Deletion on close happens later, in the event loop, so its null pointer is waited for.
        QTRY_VERIFY(!modal);
    }

    // Help On in either window opens the contents; F1 the page of the window in use.
    void helpFromMenusAndF1()
    {
        Program p;
        // Help On from either window's Help menu opens the contents, once per trigger.
        menuItem(p.window.mainMenus().help, "&Help On")->trigger();
        menuItem(p.window.setupMenus().help, "&Help On")->trigger();
        QCOMPARE(p.help.calls, (QStringList{"contents", "contents"}));
        // Cleared so that the F1 checks below see only their own calls.
        p.help.calls.clear();

        // The frame is made the active window so that F1 goes to a widget in it and not elsewhere.
        QApplication::setActiveWindow(&p.window);
        QVERIFY(QTest::qWaitForWindowActive(&p.window));
        // The first F1 comes from inside the setup window and opens its page, setup-window.html.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        // The second F1 goes to whatever has the focus after Change Extension opens its window,
        // and that gives file-tools.html.
        menuItem(p.window.mainMenus().option, "Change &Extension")->trigger();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        QCOMPARE(p.help.calls, (QStringList{"setup-window.html", "file-tools.html"}));
    }

    // The welcome screen is shown modal between the setup window and the rest of
    // start-up, which runs when it has gone, by its tick or by F5.
    void startUpWaitsForTheWelcomeScreen_data()
    {
        // byF5 picks how the welcome screen ends: by its own tick or by the F5 key.
        QTest::addColumn<bool>("byF5");
        QTest::newRow("tick") << false;
        QTest::newRow("F5") << true;
    }
    void startUpWaitsForTheWelcomeScreen()
    {
        QFETCH(bool, byF5);
        // The welcome screen stays an hour, so it never ends on its own during the test; false
        // keeps the constructor from waiting for a start-up that has not happened yet.
        Program p(3600 * 1000, false);
        // Made before the screen ends, so the single startUpFinished emission is caught.
        QSignalSpy finished(&p.window, &MainWindow::startUpFinished);
        WelcomeScreen *welcome = p.window.welcomeScreen();
        QVERIFY(welcome);
        QVERIFY(welcome->isVisible());
        QCOMPARE(welcome->windowModality(), Qt::ApplicationModal);
        QVERIFY(p.window.setupWindow()->isVisible());
        QVERIFY(!p.window.startedUp());
        // Until start-up runs the image window has not been created, so the accessor gives a null
        // pointer.
        QVERIFY(!p.window.imageWindow());
        // The document's version text and the label on the welcome screen carry the same words.
        QCOMPARE(p.session.document().versionText(), QStringLiteral("Version 1.0"));
        QCOMPARE(welcome->findChild<QLabel *>(QStringLiteral("lblVersion"))->text(),
                 QStringLiteral("Version 1.0"));

        // F5 and the tick end the screen the same way; the checks below hold for both rows.
        if (byF5)
            QTest::keyClick(welcome, Qt::Key_F5);
        else
            welcome->tick();
        // Checked without waiting: ending the welcome screen runs the rest of start-up before the
        // key press or tick returns.
        QVERIFY(!welcome->isVisible());
        QCOMPARE(finished.size(), 1);
        QVERIFY(p.window.startedUp());
        QVERIFY(p.window.imageWindow());
        QVERIFY(p.window.windowTitle().endsWith(QStringLiteral(" - Play Image Files Version 1.0")));
        QVERIFY(p.window.floatingToolbar()->isVisible());
        // One decoding pool in the process: one cache bound, one set of threads.
        QCOMPARE(welcome->viewer()->loader().pool(),
                 p.window.imageWindow()->viewer()->loader().pool());
    }

    // Help > About in either window: modal, centred on the screen, gone on OK.
    void aboutBoxFromBothHelpMenus_data()
    {
        // The About item must behave the same from each window's Help menu.
        QTest::addColumn<bool>("fromSetupWindow");
        QTest::newRow("frame") << false;
        QTest::newRow("setup window") << true;
    }
    void aboutBoxFromBothHelpMenus()
    {
        QFETCH(bool, fromSetupWindow);
        Program p;
        // Both Menus sets hold a help menu, so the same steps run for each row.
        const Menus &menus = fromSetupWindow ? p.window.setupMenus() : p.window.mainMenus();
        QAction *about = menuItem(menus.help, "&About");
        QVERIFY(about->isEnabled());
        about->trigger();
        // trigger() has returned with the box already the active modal widget, so it is shown
        // without holding this test in a loop of its own.
        auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(box);
        QCOMPARE(box->objectName(), QStringLiteral("frmAbout"));
        QCOMPARE(box->windowTitle(), QStringLiteral("About"));
        QCOMPARE(box->windowModality(), Qt::ApplicationModal);
        auto *text = box->findChild<QLabel *>(QStringLiteral("lblAbout"));
        // The label's text starts with the program's name and version, each on its own line,
        // followed by an empty line.
        QVERIFY(text->text().startsWith(QStringLiteral("Play Image Files\nVersion 1.0\n\n")));
        QVERIFY(text->font().bold());
        // 10.2 points exactly, compared as a floating-point number.
        QCOMPARE(text->font().pointSizeF(), 10.2);
        // The format lines line up: laid out as the label lays them out, every character
        // moves the pen on by the same advance.
        QCOMPARE(testing::lineOutOfColumns(text->text(), text->font()), QString());
        // The whole window, frame included, centred on the screen, not on the window
        // that asked.
        QVERIFY(QTest::qWaitForWindowExposed(box));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QRect whole = box->frameGeometry();
        // The test platform draws a frame, so the outer and inner sizes differ; centring the inner
        // size would give the wrong place.
        QVERIFY(whole.size() != box->size()); // the test platform draws a frame
        // Centred means the left gap equals the right gap, that is 2x + width = screen width; on a
        // 1920 wide screen a 400 wide frame sits at x 760, since 1520 + 400 = 1920. The 1 pixel
        // slack covers an odd difference such as 1519 left.
        QVERIFY(qAbs(2 * whole.x() + whole.width() - screen.width()) <= 1);
        QVERIFY(qAbs(2 * whole.y() + whole.height() - screen.height()) <= 1);

        // Watches the box, so its deletion after OK can be seen.
        QPointer<QDialog> alive(box);
        box->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        // The box is deleted when closed, which happens in the event loop, so the null pointer is
        // waited for.
        QTRY_VERIFY(!alive); // deleted when closed
    }

    // F1 on the start-up screen opens the About box; the closing tick takes both.
    void welcomeTickClosesTheAboutBox()
    {
        // The welcome screen is kept up, as in startUpWaitsForTheWelcomeScreen, so F1 reaches it
        // before start-up.
        Program p(3600 * 1000, false);
        WelcomeScreen *welcome = p.window.welcomeScreen();
        QTest::keyClick(welcome, Qt::Key_F1);
        QPointer<QWidget> box = QApplication::activeModalWidget();
        QVERIFY(box);
        QCOMPARE(box->objectName(), QStringLiteral("frmAbout"));
        // The About box over the welcome screen does not stop the screen's timer.
        QVERIFY(welcome->timer()->isActive());
        // The tick closes the welcome screen and the About box over it, and runs the rest of
        // start-up.
        welcome->tick();
        QVERIFY(!welcome->isVisible());
        // The About box goes away through the event loop, so its deletion is waited for.
        QTRY_VERIFY(!box);
        QVERIFY(p.window.startedUp());
    }

    // Slide Demo hides the floating toolbar and shows the welcome screen modeless; the
    // toolbar stays hidden after the show.
    void slideDemoFromBothOptionMenus_data()
    {
        // The demo item must behave the same from each window's Option menu.
        QTest::addColumn<bool>("fromSetupWindow");
        QTest::newRow("frame") << false;
        QTest::newRow("setup window") << true;
    }
    void slideDemoFromBothOptionMenus()
    {
        QFETCH(bool, fromSetupWindow);
        Program p;
        const Menus &menus = fromSetupWindow ? p.window.setupMenus() : p.window.mainMenus();
        // The demo is reached from the menu; the welcome screen is already shown when trigger()
        // returns.
        QAction *demo = menuItem(menus.option, "Slide &Demo");
        QVERIFY(demo->isEnabled());
        demo->trigger();
        WelcomeScreen *welcome = p.window.welcomeScreen();
        QVERIFY(welcome->isVisible());
        // In the demo the welcome screen does not block the other windows, unlike at start-up.
        QCOMPARE(welcome->windowModality(), Qt::NonModal);
        QVERIFY(welcome->demo().demoMode());
        QVERIFY(!p.window.floatingToolbar()->isVisible());
        // F5 ends the demo as it ends the screen at start-up.
        QTest::keyClick(welcome, Qt::Key_F5);
        QVERIFY(!welcome->isVisible());
        // Ending the demo does not bring the floating toolbar back on its own.
        QVERIFY(!p.window.floatingToolbar()->isVisible());
        // Only Vanta Loop shows the toolbar again after the demo.
        menuItem(p.window.mainMenus().option, "&Vanta Loop")->trigger();
        QVERIFY(p.window.floatingToolbar()->isVisible());
    }

    // A recent list whose path holds "&" shows it, not an access key.
    void recentEntryKeepsAmpersands()
    {
        Program p;
        // A file name with "&" in it, which a menu would otherwise read as an access key.
        const QString list = p.dir.filePath(QStringLiteral("Tom & Jerry.vvv"));
        // The scripted answer to the save dialog: Save As writes to this path.
        p.prompts.files = {list};
        menuItem(p.window.mainMenus().file, "Save &As  ...")->trigger();
        // Saving puts the list at the end of the File menu as a recent entry.
        const QAction *entry = p.window.mainMenus().file->actions().last();
        // The entry doubles each "&" so the menu shows it literally; undoing the doubling must
        // give the path back.
        QCOMPARE(entry->text().replace(QStringLiteral("&&"), QStringLiteral("&")), list);
        // The setup window's File menu carries the same entry under the same text, and triggering
        // it opens the list.
        menuItem(p.window.setupMenus().file, entry->text())->trigger();
        // No message was shown, so the list opened without an error.
        QVERIFY(p.prompts.messages.isEmpty());
    }

    // SyncPlayButtons over every state, on both toolbars.
    void bothToolbarsFollowThePlayState()
    {
        Program p;
        p.addPictures(2);
        // Stopped: the plain Play, Pause and Back buttons show and none of their "On" twins.
        const QList<bool> stopped{true, false, true, false, true, false};
        QCOMPARE(twins(p.mainBar()), stopped);
        QCOMPARE(twins(p.floatingBar()), stopped);

        button(p.floatingBar(), "Play")->trigger();
        // Playing: PlayOn replaces Play, and both toolbars show the same, whichever toolbar was
        // used.
        QCOMPARE(twins(p.mainBar()), (QList<bool>{false, true, true, false, true, false}));
        QCOMPARE(twins(p.floatingBar()), (QList<bool>{false, true, true, false, true, false}));
        button(p.mainBar(), "Pause")->trigger();
        // Paused from the main toolbar: Play is back, and PauseOn replaces Pause on both bars.
        QCOMPARE(twins(p.mainBar()), (QList<bool>{true, false, false, true, true, false}));
        QCOMPARE(twins(p.floatingBar()), (QList<bool>{true, false, false, true, true, false}));
        // PauseOn while paused leaves the state as it was; it does not play on.
        button(p.floatingBar(), "PauseOn")->trigger(); // paused: pausing again does nothing
        QCOMPARE(p.session.playback().playState(), PlayState::Paused);
        button(p.floatingBar(), "Back")->trigger();
        // Playing backwards: BackOn replaces Back, and Play and Pause show their plain faces.
        QCOMPARE(twins(p.mainBar()), (QList<bool>{true, false, true, false, false, true}));
        QCOMPARE(twins(p.floatingBar()), (QList<bool>{true, false, true, false, false, true}));
        button(p.mainBar(), "Stop")->trigger();
        QCOMPARE(twins(p.mainBar()), stopped);
        QCOMPARE(twins(p.floatingBar()), stopped);
    }

    void buttonsRouteByKey_data()
    {
        // floating picks the toolbar, key the button's object name; state is the play state as an
        // int and index the current picture afterwards.
        QTest::addColumn<bool>("floating");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("index");
        // Every row is made once per toolbar, so both bars must route each key alike.
        for (bool floating : {false, true}) {
            const char *bar = floating ? "floating " : "main ";
            // The row's name joins the bar and the key, e.g. "floating Prev".
            auto row = [&](const char *key, int state, int index) {
                QTest::newRow((QByteArray(bar) + key).constData())
                    << floating << QString::fromLatin1(key) << state << index;
            };
            // Each button starts from a stopped show of three pictures. Prev gives index 2, the
            // last; Next gives 0; Play and Back play from 0 and 2 with states 1 and 3; Stop leaves
            // 0 and index -1.
            row("Prev", 0, 2);
            row("Next", 0, 0);
            row("Play", 1, 0);
            row("Back", 3, 2);
            row("Stop", 0, -1);
        }
    }
    void buttonsRouteByKey()
    {
        QFETCH(bool, floating);
        QFETCH(QString, key);
        QFETCH(int, state);
        QFETCH(int, index);
        Program p;
        p.addPictures(3);
        QToolBar *bar = floating ? p.floatingBar() : p.mainBar();
        // The button is found by key on the chosen bar; a key missing from that bar ends the test
        // at once.
        button(bar, key.toLatin1().constData())->trigger();
        // The play state is compared as an int, the same numbers the rows carry.
        QCOMPARE(int(p.session.playback().playState()), state);
        QCOMPARE(p.session.playback().currentIndex(), index);
    }

    void floatingToolbarHasNoDocumentButtons()
    {
        Program p;
        // New, Open, Save and Print are on the main toolbar and on the main toolbar only.
        for (const char *key : {"New", "Open", "Save", "Print"}) {
            QVERIFY(button(p.mainBar(), key));
            QVERIFY(!button(p.floatingBar(), key));
        }
        // Outside record mode the Record button is hidden on both bars.
        QVERIFY(!button(p.mainBar(), "Record")->isVisible());
        QVERIFY(!button(p.floatingBar(), "Record")->isVisible());
        // On the main toolbar a tooltip is the button's plain text, without any keys.
        QCOMPARE(button(p.mainBar(), "Prev")->toolTip(), QStringLiteral("Previous"));
    }

    // The floating toolbar's tooltips name the show's keys after the button's own text;
    // what a screen reader says for a button stays that text.
    void floatingToolTipsNameTheKeys_data()
    {
        // key is the button's object name, toolTip its floating tooltip and name its plain text.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<QString>("name");
        QTest::newRow("Prev") << "Prev"
                              << "Previous (Left, PgUp)"
                              << "Previous";
        QTest::newRow("Next") << "Next"
                              << "Next (Right, PgDown)"
                              << "Next";
        QTest::newRow("Play") << "Play"
                              << "Play (Space)"
                              << "Play";
        QTest::newRow("PlayOn") << "PlayOn"
                                << "Play (Space)"
                                << "Play";
        QTest::newRow("Pause") << "Pause"
                               << "Pause (Space)"
                               << "Pause";
        QTest::newRow("PauseOn") << "PauseOn"
                                 << "Pause (Space)"
                                 << "Pause";
        QTest::newRow("Stop") << "Stop"
                              << "Stop (Esc)"
                              << "Stop";
        // Back and Record have no show key, so their tooltips are their text alone.
        QTest::newRow("Back") << "Back"
                              << "Back"
                              << "Back";
        QTest::newRow("Record") << "Record"
                                << "Record"
                                << "Record";
    }
    void floatingToolTipsNameTheKeys()
    {
        QFETCH(QString, key);
        QFETCH(QString, toolTip);
        QFETCH(QString, name);
        Program p;
        // The floating toolbar's tooltip names the keys; the main toolbar's, checked next, is the
        // plain text.
        QAction *action = button(p.floatingBar(), key.toLatin1().constData());
        QCOMPARE(action->toolTip(), toolTip);
        QCOMPARE(button(p.mainBar(), key.toLatin1().constData())->toolTip(), name);
        // The tool button that stands for the action on the floating bar, the widget a screen
        // reader sees.
        QWidget *widget = p.floatingBar()->widgetForAction(action);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible);
        // A screen reader gets the plain text, not the tooltip with its keys.
        QCOMPARE(accessible->text(QAccessible::Name), name);
    }

    // The keys reach the show from the image window and the floating toolbar, once
    // either has the keyboard: Space toggles, Esc stops, Right and Page Down step on,
    // Left and Page Up step back. A show of three pictures plays its first.
    void showKeysInTheShowWindows_data()
    {
        // Each row starts from a show of three pictures just started from the first; keys are
        // pressed in order, then the state and index are compared.
        QTest::addColumn<bool>("floating");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("index");
        // Every row runs once in the image window and once in the floating toolbar.
        for (bool floating : {false, true}) {
            const QByteArray where = floating ? "floating toolbar: " : "image window: ";
            auto row = [&](const char *name, const QList<int> &keys, int state, int index) {
                QTest::newRow((where + name).constData()) << floating << keys << state << index;
            };
            // Space while playing pauses at index 0 (state 2); a second Space plays on and steps
            // to index 1.
            row("Space pauses", {Qt::Key_Space}, 2, 0);
            row("Space again plays on", {Qt::Key_Space, Qt::Key_Space}, 1, 1);
            row("Esc stops", {Qt::Key_Escape}, 0, -1);
            row("Right", {Qt::Key_Right}, 1, 1);
            row("Page Down", {Qt::Key_PageDown}, 1, 1);
            // From the first picture, Left and Page Up step back to the last, index 2.
            row("Left", {Qt::Key_Left}, 1, 2);
            row("Page Up", {Qt::Key_PageUp}, 1, 2);
            row("media stop", {Qt::Key_MediaStop}, 0, -1);
            // A letter is no show key, so the show plays on at index 0.
            row("a letter does nothing", {Qt::Key_P}, 1, 0);
        }
    }
    void showKeysInTheShowWindows()
    {
        QFETCH(bool, floating);
        QFETCH(QList<int>, keys);
        QFETCH(int, state);
        QFETCH(int, index);
        Program p;
        p.addPictures(3);
        // The show is started from the floating toolbar, so the image window comes up.
        button(p.floatingBar(), "Play")->trigger();
        QTRY_VERIFY(p.window.imageWindow()->isVisible());
        // The show has come up once the toolbar, shown again, is the picture's transient.
        QTRY_COMPARE(p.window.floatingToolbar()->windowHandle()->transientParent(),
                     p.window.imageWindow()->windowHandle());
        // The row picks the window that gets the keyboard: the floating toolbar or the image
        // window.
        QWidget *window =
            floating ? static_cast<QWidget *>(p.window.floatingToolbar()) : p.window.imageWindow();
        window->activateWindow();
        // Not qWaitForWindowActive: the picture counts as active while its transient, the
        // toolbar, has the keyboard.
        QTRY_COMPARE(QGuiApplication::focusWindow(), window->windowHandle());
        // The window itself has the keyboard, not one of its buttons.
        QCOMPARE(QApplication::focusWidget(), window);
        // pressKey sends press and release for each key, to the widget that has the focus.
        for (int key : keys)
            pressKey(QApplication::focusWidget(), key);
        // Read without waiting: the keys are handled within the calls that send them.
        QCOMPARE(int(p.session.playback().playState()), state);
        QCOMPARE(p.session.playback().currentIndex(), index);
    }

    // Space held down pauses once (a repeat would play again); Right steps on with each
    // repeat.
    void heldKeys()
    {
        Program p;
        p.addPictures(3);
        button(p.floatingBar(), "Play")->trigger();
        ImageWindow *image = p.window.imageWindow();
        QTRY_VERIFY(image->isVisible());
        image->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(image));
        // Sends the key once as a first press and once as an auto-repeat, with no release between,
        // as a key held down gives them.
        const auto hold = [image](Qt::Key key) {
            for (bool repeat : {false, true}) {
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), repeat);
                QApplication::sendEvent(image, &press);
            }
        };
        // Space pauses on the first press; the repeat is not taken as a second Space, which would
        // play again.
        hold(Qt::Key_Space);
        QCOMPARE(p.session.playback().playState(), PlayState::Paused);
        // Right steps on with the press and again with the repeat: from index 0 to 2.
        hold(Qt::Key_Right);
        QCOMPARE(p.session.playback().currentIndex(), 2);
    }

    // A toolbar button reached with Tab takes Space itself, as any button does, and
    // the arrows move between the buttons; Esc still stops the show.
    void aFocusedToolbarButtonKeepsItsKeys()
    {
        Program p;
        p.addPictures(3);
        button(p.floatingBar(), "Play")->trigger();
        FloatingToolbar *toolbar = p.window.floatingToolbar();
        toolbar->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(toolbar));
        // Tab moves the focus from the toolbar window to its first button, Prev.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(),
                 p.floatingBar()->widgetForAction(button(p.floatingBar(), "Prev")));
        // Right arrow moves the focus to the next button, Next, instead of stepping the show.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QWidget *next = p.floatingBar()->widgetForAction(button(p.floatingBar(), "Next"));
        QCOMPARE(QApplication::focusWidget(), next);
        // Space clicks the focused Next: the show plays on and steps to index 1, which may take a
        // turn of the event loop, hence the wait.
        QTest::keyClick(next, Qt::Key_Space);
        QCOMPARE(p.session.playback().playState(), PlayState::Forward);
        QTRY_COMPARE(p.session.playback().currentIndex(), 1);
        // Esc still stops the show while a button has the focus.
        QTest::keyClick(next, Qt::Key_Escape);
        QCOMPARE(p.session.playback().playState(), PlayState::Stopped);
    }

    // The multimedia keys drive the show from any of the program's windows.
    void mediaKeysWorkEverywhere_data()
    {
        // where names the window that gets the keyboard; key is a multimedia key.
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("index");
        for (const char *where : {"main window", "image window", "floating toolbar"}) {
            auto row = [&](const char *name, int key, int state, int index) {
                QTest::newRow(QByteArray(where).append(": ").append(name).constData())
                    << QString::fromLatin1(where) << key << state << index;
            };
            // Each row starts from a show playing at index 0. Play-pause and pause pause it there;
            // play and next step on to 1; previous steps back to 2, the last of three; stop leaves
            // index -1.
            row("play-pause", Qt::Key_MediaTogglePlayPause, 2, 0);
            row("pause", Qt::Key_MediaPause, 2, 0);
            row("play", Qt::Key_MediaPlay, 1, 1);
            row("stop", Qt::Key_MediaStop, 0, -1);
            row("next", Qt::Key_MediaNext, 1, 1);
            row("previous", Qt::Key_MediaPrevious, 1, 2);
        }
    }
    void mediaKeysWorkEverywhere()
    {
        QFETCH(QString, where);
        QFETCH(int, key);
        QFETCH(int, state);
        QFETCH(int, index);
        Program p;
        p.addPictures(3);
        button(p.mainBar(), "Play")->trigger();
        QTRY_VERIFY(p.window.imageWindow()->isVisible());
        // The row's name picks the window; every other value picks the main window.
        QWidget *window = where == u"image window"       ? p.window.imageWindow()
                          : where == u"floating toolbar" ? p.window.floatingToolbar()
                                                         : static_cast<QWidget *>(&p.window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        // The key goes to the widget that has the focus in the active window.
        pressKey(QApplication::focusWidget(), key);
        QCOMPARE(int(p.session.playback().playState()), state);
        QCOMPARE(p.session.playback().currentIndex(), index);
    }

    // Space and the arrows elsewhere keep their usual meaning.
    void showKeysStayInTheShowWindows()
    {
        Program p;
        p.addPictures(3);
        button(p.mainBar(), "Play")->trigger();
        QTRY_VERIFY(p.window.imageWindow()->isVisible());
        p.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&p.window));
        // The timer box in the setup window, a widget that takes typed keys itself.
        auto *txtTimer = p.window.findChild<QLineEdit *>(QStringLiteral("txtTimer"));
        txtTimer->setFocus();
        // Space, Esc, Right and Page Up all go to the timer box, where they type or move the
        // cursor.
        for (Qt::Key key : {Qt::Key_Space, Qt::Key_Escape, Qt::Key_Right, Qt::Key_PageUp})
            QTest::keyClick(txtTimer, key);
        // The show plays on at index 0, untouched by those four keys.
        QCOMPARE(p.session.playback().playState(), PlayState::Forward);
        QCOMPARE(p.session.playback().currentIndex(), 0);
    }

    // During a show the pointer over the picture hides when still and comes back when
    // it moves, or when the show pauses.
    void pointerHidesOverThePictureDuringAShow()
    {
        Program p;
        p.addPictures(3);
        button(p.mainBar(), "Play")->trigger();
        ImageWindow *image = p.window.imageWindow();
        QTRY_VERIFY(image->isVisible());
        // The window must be exposed before pointer moves over it count.
        QVERIFY(QTest::qWaitForWindowExposed(image));
        // A move over the viewer shows the pointer at once and starts the count to hiding.
        movePointer(image->viewer(), QPoint(10, 10));
        QVERIFY(!pointerHidden(image));
        // With no further move the pointer hides within ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(pointerHidden(image), 10000);
        // A move of only two pixels is enough to show it again.
        movePointer(image->viewer(), QPoint(12, 10));
        QVERIFY(!pointerHidden(image));
        QTRY_VERIFY_WITH_TIMEOUT(pointerHidden(image), 10000);
        // Pausing shows the pointer at once, without waiting.
        button(p.mainBar(), "Pause")->trigger();
        QVERIFY(!pointerHidden(image));
    }

    // The screen stays awake from Play until Pause or Stop, and is let go at exit.
    void theScreenStaysAwakeWhileAShowPlays()
    {
        Program p;
        p.addPictures(3);
        // Play keeps the screen awake with one call.
        button(p.mainBar(), "Play")->trigger();
        // Back and Play again while the show plays add no further calls; the single inhibit below
        // proves it.
        button(p.mainBar(), "Back")->trigger();
        button(p.floatingBar(), "Play")->trigger();
        QCOMPARE(p.screenSaver.calls, QStringList{"inhibit"});
        // Pausing lets the screen go.
        button(p.mainBar(), "Pause")->trigger();
        QCOMPARE(p.screenSaver.calls, (QStringList{"inhibit", "release"}));
        // Play again keeps it awake once more.
        button(p.mainBar(), "Play")->trigger();
        // An unmodified document, so the only question asked is the exit one.
        p.session.document().setModified(false);
        p.prompts.answers = {true};
        // The close is queued to run inside the loop exec() starts, as in
        // exitEndsTheProgramAtOnce, with the same five second safety timer.
        QTimer::singleShot(0, &p.window, [&] { p.window.close(); });
        QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(99); });
        QCOMPARE(QCoreApplication::exec(), 0);
        // Exiting during a show lets the screen go: the last call is a release.
        QCOMPARE(p.screenSaver.calls, (QStringList{"inhibit", "release", "inhibit", "release"}));
    }

    void popupMenuPlacesTheFloatingToolbar()
    {
        Program p;
        // The setup window's popup menu is the one the floating toolbar asks for.
        QMenu *popup = p.window.setupWindow()->popupMenu();
        QCOMPARE(popup->objectName(), QStringLiteral("mnuPopup"));
        // With one screen, the popup as the floating toolbar opens it has no Show Screen.
        emit p.window.floatingToolbar()->popupRequested(QPoint(10, 10));
        QTRY_COMPARE(QApplication::activePopupWidget(), popup);
        // Closed before its items are read, so that it does not hold the pointer.
        popup->close();
        QStringList captions;
        for (QAction *item : popup->actions())
            captions.append(item->isSeparator() ? QStringLiteral("-") : item->text());
        // The popup's exact items in order, separators as "-"; its items 0 to 3 place the toolbar.
        QCOMPARE(captions, (QStringList{"&Top Left", "Top &Right", "&Bottom Right", "Bottm &Left",
                                        "-", "St&art Record", "St&op Record", "-",
                                        "&Show Settings...", "&Presenter View"}));
        // Top Left puts the toolbar in the screen's top left corner.
        popup->actions().at(0)->trigger();
        QCOMPARE(p.window.floatingToolbar()->pos(), QPoint(0, 0));
        // Bottom Right puts it back in the corner it starts in, from the toolbar's size of 142 by
        // 26.
        popup->actions().at(2)->trigger();
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        QCOMPARE(p.window.floatingToolbar()->pos(),
                 QPoint(screen.width() - 142, screen.height() - 26));
    }

    void playShowsTheImageWindowAndStopHidesIt()
    {
        Program p;
        p.addPictures(2);
        button(p.mainBar(), "Play")->trigger();
        ImageWindow *image = p.window.imageWindow();
        QTRY_VERIFY(image->isVisible());
        // The image window takes the picture's size, 40 by 30.
        QCOMPARE(image->size(), QSize(40, 30));
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        // Centred by integer division: on a 1920x1080 screen, ((1920 - 40) / 2, (1080 - 30) / 2) =
        // (940, 525).
        QCOMPARE(image->pos(), QPoint((screen.width() - 40) / 2, (screen.height() - 30) / 2));
        // The index box counts from 1, so the first picture shows "1"; it may update a turn later.
        QTRY_COMPARE(p.window.findChild<QLineEdit *>(QStringLiteral("txtIndex"))->text(), "1");
        button(p.mainBar(), "Stop")->trigger();
        // Stop hides the image window at once, within the trigger.
        QVERIFY(!image->isVisible());
        // After Stop the index box reads "0".
        QCOMPARE(p.window.findChild<QLineEdit *>(QStringLiteral("txtIndex"))->text(), "0");
    }

    // Presenter View, the last item of both Option menus and of the popup, V in the
    // picture window and --presenter open one presenter view; with one screen it is an
    // ordinary window on it. The show's keys and its buttons drive the show from it.
    void presenterView()
    {
        Program p;
        p.addPictures(2);
        // The last item of each of these three menus opens the presenter view.
        for (const QMenu *menu : {p.window.mainMenus().option, p.window.setupMenus().option,
                                  p.window.setupWindow()->popupMenu()}) {
            QAction *last = menu->actions().last();
            QCOMPARE(last->text(), QStringLiteral("&Presenter View"));
            last->trigger();
            QWidget *presenter = p.window.presenterWindow();
            QVERIFY(presenter && presenter->isVisible());
            // Asked again, the same window comes back, not a second one.
            last->trigger(); // asked again: the same window
            QCOMPARE(p.window.presenterWindow(), presenter);
            // Closed before the next menu, so each one opens it afresh.
            presenter->close();
        }

        button(p.mainBar(), "Play")->trigger();
        ImageWindow *image = p.window.imageWindow();
        QTRY_VERIFY(image->isVisible());
        // V in the picture window opens the presenter view during the show.
        pressKey(image, Qt::Key_V);
        PresenterWindow *presenter = p.window.presenterWindow();
        QVERIFY(presenter->isVisible());
        QCOMPARE(presenter->windowTitle(), QStringLiteral("Presenter View - Slide 1 of 2"));
        // The available area, which leaves out what the desktop takes for itself.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // With one screen, the presenter view goes where presenterViewPlace puts it for that
        // screen alone.
        QCOMPARE(presenter->geometry(), presenterViewPlace({screen}, screen));

        // Right sent to the presenter view steps the show, as in the picture window.
        pressKey(presenter, Qt::Key_Right);
        QTRY_COMPARE(presenter->windowTitle(), QStringLiteral("Presenter View - Slide 2 of 2"));
        button(presenter->toolBar(), "Pause")->trigger();
        QCOMPARE(p.session.playback().playState(), PlayState::Paused);
        // The presenter's own toolbar follows the play state as the other two do.
        QVERIFY(button(presenter->toolBar(), "PauseOn")->isVisible());

        // A command line with presenter set opens the view again; the same window, closed above,
        // is shown again.
        presenter->close();
        CommandLine line;
        line.presenter = true;
        p.window.takeCommandLine(line);
        QVERIFY(presenter->isVisible());
    }

    // The show's options of a command line hold for this run, whether it is the
    // program's own or a later start's handed over, and are not kept.
    void commandLineShowOptions_data()
    {
        // arguments is the command line, own tells whether it is the program's own, and choices is
        // what the show's settings must then hold.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("own");
        QTest::addColumn<ShowChoices>("choices");
        for (const bool own : {true, false}) {
            // Each row's name carries both the option and whether its line is the program's own.
            const auto row = [own](const char *name) -> QTestData & {
                return QTest::addRow("%s, %s", name, own ? "own" : "handed over");
            };
            // Every row starts from default choices with exactly one changed.
            ShowChoices choices;
            choices.shuffle = true;
            row("--shuffle") << QStringList{"--shuffle"} << own << choices;
            choices = {};
            choices.captions = true;
            row("--captions") << QStringList{"--captions"} << own << choices;
            choices = {};
            choices.watch = true;
            row("--watch") << QStringList{"--watch"} << own << choices;
            choices = {};
            choices.atEnd = AtEnd::Stop;
            row("--at-end") << QStringList{"--at-end", "stop"} << own << choices;
            choices = {};
            choices.transition = TransitionStyle::ThroughBlack;
            // "1.5" seconds on the command line stands for 1500 milliseconds.
            choices.transitionMs = 1500;
            row("--transition and its time")
                << QStringList{"--transition=black", "--transition-time", "1.5"} << own << choices;
        }
    }
    void commandLineShowOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, own);
        QFETCH(ShowChoices, choices);
        Program p;
        // A first, empty line counts as the program's own, so the line taken next counts as one
        // handed over by a later start.
        if (!own)
            p.window.takeCommandLine(CommandLine{});
        p.window.takeCommandLine(parseCommandLine(arguments, p.dir.path()));
        // The show's settings hold the choices for this run.
        QVERIFY(p.session.showSettings().choices() == choices);
        // Nothing of the command line was kept: the settings have no keys at all.
        QVERIFY(p.fakes.settings.allKeys().isEmpty());
    }

    // The presenter's slide on screen is what the audience sees: of a photo larger than
    // the screen, the part on the show screen, not more of it.
    void thePresenterSeesWhatTheAudienceSees()
    {
        Program p;
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        // The photo is 300 pixels wider and 200 taller than the screen, so only a part of it fits
        // on the show screen.
        QImage photo(screen + QSize(300, 200), QImage::Format_RGB32);
        for (int y = 0; y < photo.height(); ++y) {
            for (int x = 0; x < photo.width(); ++x)
                photo.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 251));
        }
        // Written as JPEG, so both sides are compared as they come out of decoding, not as set
        // above.
        const QString path = testing::writeImage(p.dir, QStringLiteral("photo.jpg"), photo, "JPEG");
        p.session.slideList().addPaths({path});
        button(p.mainBar(), "Play")->trigger();
        ImageWindow *image = p.window.imageWindow();
        // The presenter's picture is ready once its path is the photo's.
        QTRY_COMPARE(p.session.presenter().currentPath(), path);
        const QImage seen = p.session.presenter().currentPicture();
        // The presenter's picture has the screen's size, not the photo's.
        QCOMPARE(seen.size(), screen);
        // Pixel for pixel the same as a grab of the image window, compared in one format.
        QCOMPARE(seen.convertToFormat(QImage::Format_RGB32),
                 image->grab().toImage().convertToFormat(QImage::Format_RGB32));
    }

    // Without a window manager nothing but the program keeps the floating toolbar above
    // its other windows: the picture window shown or raised at a step, the presenter
    // view and a dialog each bring the toolbar up after them; its own popup menu, shown
    // over it, does not.
    void theFloatingToolbarComesBackOnTop()
    {
        Program p;
        p.addPictures(2);
        // Counts the raises the floating toolbar gets from here on.
        RaiseCount raised(p.window.floatingToolbar());
        // Resets the count, runs the action, then waits up to two seconds for at least one raise
        // of the toolbar.
        const auto raisesTheToolbar = [&raised](const std::function<void()> &action) {
            raised.count = 0;
            action();
            return QTest::qWaitFor([&raised] { return raised.count > 0; }, 2000);
        };
        QVERIFY(raisesTheToolbar([&p] {
            button(p.mainBar(), "Play")->trigger();
            QTRY_VERIFY(p.window.imageWindow()->isVisible());
        }));
        // A step with Next raises the picture window again, and the toolbar comes up after it.
        QVERIFY(raisesTheToolbar([&p] { button(p.mainBar(), "Next")->trigger(); }));
        QVERIFY(raisesTheToolbar([&p] {
            menuItem(p.window.mainMenus().option, QStringLiteral("&Presenter View"))->trigger();
        }));
        QVERIFY(raisesTheToolbar([&p] {
            menuItem(p.window.mainMenus().option, QStringLiteral("&Show Settings..."))->trigger();
        }));
        // The dialog is closed so that it is not in the way of the popup below.
        p.window.showSettingsDialog()->close();

        QMenu *popup = p.window.setupWindow()->popupMenu();
        // The popup shown over the toolbar must not raise it; this wait runs its full two seconds
        // and must end false.
        QVERIFY(!raisesTheToolbar(
            [&p] { emit p.window.floatingToolbar()->popupRequested(QPoint(10, 10)); }));
        // The popup is the active popup and is closed again.
        QCOMPARE(QApplication::activePopupWidget(), popup);
        popup->close();
    }

    // Show Settings, the item before the last of both Option menus and of the popup, opens one
    // dialog; C in the picture window turns the captions on over the picture, keeps
    // the choice, and leaves the window's size as it was.
    void showSettingsAndTheCaptionsKey()
    {
        Program p;
        for (const QMenu *menu : {p.window.mainMenus().option, p.window.setupMenus().option,
                                  p.window.setupWindow()->popupMenu()}) {
            // The presenter view's item comes after it.
            const QList<QAction *> items = menu->actions();
            // The presenter view's item is the last of each menu, so Show Settings is the one
            // before it.
            QCOMPARE(commandOf(items.last()), Command::PresenterView);
            QAction *last = items.at(items.size() - 2);
            QCOMPARE(commandOf(last), Command::ShowSettings);
            last->trigger();
            QPointer<QWidget> dialog = p.window.showSettingsDialog();
            QVERIFY(dialog && dialog->isVisible());
            QCOMPARE(dialog->objectName(), QStringLiteral("frmShowSettings"));
            // The dialog is modal.
            QVERIFY(dialog->isModal());
            // Asked again, the same dialog comes back, not a second one.
            last->trigger(); // asked again: the same window
            QCOMPARE(p.window.showSettingsDialog(), dialog.data());
            dialog->close();
            // Closing deletes the dialog, which happens in the event loop, hence the wait.
            QTRY_VERIFY(!dialog);
        }

        p.addPictures(2);
        button(p.mainBar(), "Play")->trigger();
        ImageWindow *image = p.window.imageWindow();
        QTRY_VERIFY(image->isVisible());
        // Kept to show that turning on the captions leaves the window's size and place as they
        // were.
        const QRect geometry = image->geometry();
        QVERIFY(!image->captionBand()->isVisible());
        // C in the picture window turns on the caption band over the picture.
        pressKey(image, Qt::Key_C);
        QVERIFY(image->captionBand()->isVisible());
        QCOMPARE(image->geometry(), geometry);
        QCOMPARE(image->accessibleName(), QStringLiteral("Slide 1 of 2, 0.bmp"));
        QVERIFY(p.session.showSettings().choices().captions);
        // The choice is kept in the settings as the text "true".
        QCOMPARE(p.fakes.settings.value(QStringLiteral("Show/captions")).toString(),
                 QStringLiteral("true"));
        // After a step the accessible name follows the new slide.
        button(p.mainBar(), "Next")->trigger();
        QTRY_COMPARE(image->accessibleName(), QStringLiteral("Slide 2 of 2, 1.bmp"));
        // C in the floating toolbar works the same and turns the captions off again.
        pressKey(p.window.floatingToolbar(), Qt::Key_C);
        QVERIFY(!image->captionBand()->isVisible());

        // The setup window's settings stay out of the settings file.
        menuItem(p.window.setupMenus().view, "800x600")->trigger();
        // Several radio buttons share the name "optPos"; the one labelled Bottom Right is clicked.
        for (QRadioButton *place :
             p.window.setupWindow()->findChildren<QRadioButton *>(QStringLiteral("optPos"))) {
            if (place->text() == QStringLiteral("Bottom Right"))
                place->click();
        }
        auto *time = p.window.setupWindow()->findChild<QLineEdit *>(QStringLiteral("txtTimer"));
        // selectAll so that typing replaces the box's text.
        time->selectAll();
        QTest::keyClicks(time, QStringLiteral("7"));
        QTest::keyClick(time, Qt::Key_Return);
        QCOMPARE(p.session.playback().timerText(), QStringLiteral("7"));
        p.fakes.settings.sync();
        // After sync the file holds only the captions key.
        QCOMPARE(p.fakes.settings.allKeys(), QStringList{"Show/captions"});
    }

    void setupWindowMenus()
    {
        Program p;
        const Menus &menus = p.window.setupMenus();
        // The setup window's File title carries no access key; the frame's, checked below, does.
        QCOMPARE(menus.file->title(), QStringLiteral("File"));
        QCOMPARE(captions(menus.file),
                 (QStringList{"&New", "&Open  ...", "-", "&Save", "Save &As  ...", "-",
                              "Print Set&up", "&Print", "-", "E&xit", "-"}));
        QCOMPARE(p.window.mainMenus().file->title(), QStringLiteral("&File"));
        // The frame's Print Setup item carries "  ..." where the setup window's does not.
        QCOMPARE(captions(p.window.mainMenus().file).at(6), QStringLiteral("Print Set&up  ..."));
        QCOMPARE(captions(menus.view), (QStringList{"Auto Zise", "640x480", "800x600", "1024x768",
                                                    "1152x882", "1280x1024", "1600x1200"}));
        QCOMPARE(captions(menus.control),
                 (QStringList{"Pre&vious", "&Next", "&Play", "P&ause", "&Stop", "&Back"}));
        QCOMPARE(captions(menus.option),
                 (QStringList{"Change &Attribute", "Change &Extension", "&Vanta Loop",
                              "Slide &Demo", "&Show Settings...", "&Presenter View"}));
        QCOMPARE(captions(menus.help), (QStringList{"&Help On", "&About"}));
        // The active setup window's menus stand in the menu bar.
        QStringList bar;
        for (QAction *action : p.window.menuBar()->actions())
            bar.append(action->text());
        QCOMPARE(bar, (QStringList{"File", "View", "&Control", "&Option", "&Help"}));
    }

    void viewMenuSizesTheImageWindowAtOnce()
    {
        Program p;
        QMenu *view = p.window.setupMenus().view;
        // The first View item is checked when the program starts.
        QVERIFY(view->actions().at(0)->isChecked());
        // Triggered twice: a second trigger must leave the item checked, not clear it.
        for (int i = 0; i < 2; ++i)
            menuItem(view, "800x600")->trigger();
        int checked = 0;
        for (QAction *item : view->actions())
            checked += item->isChecked();
        // Exactly one View item is checked.
        QCOMPARE(checked, 1);
        QVERIFY(menuItem(view, "800x600")->isChecked());
        // The image window takes the size at once, even while it is hidden.
        QCOMPARE(p.window.imageWindow()->size(), QSize(800, 600));
        QVERIFY(!p.window.imageWindow()->isVisible());
        // A check mark, not the radio dot of an exclusive group.
        for (const QAction *item : view->actions())
            QVERIFY(!item->actionGroup() || !item->actionGroup()->isExclusive());
    }

    void controlMenuRunsThePlayback()
    {
        Program p;
        p.addPictures(3);
        QMenu *control = p.window.setupMenus().control;
        // Back from a stopped show plays backwards.
        menuItem(control, "&Back")->trigger();
        QCOMPARE(p.session.playback().playState(), PlayState::Backward);
        menuItem(control, "P&ause")->trigger();
        QCOMPARE(p.session.playback().playState(), PlayState::Paused);
        // Next while paused goes to index 0.
        menuItem(control, "&Next")->trigger();
        QCOMPARE(p.session.playback().currentIndex(), 0);
        menuItem(control, "&Stop")->trigger();
        QCOMPARE(p.session.playback().playState(), PlayState::Stopped);
    }

    void recentFilesAppearInBothFileMenus()
    {
        Program p;
        const QString list = p.dir.filePath(QStringLiteral("saved.vvv"));
        // The scripted path the save dialog gives back.
        p.prompts.files = {list};
        menuItem(p.window.mainMenus().file, "Save &As  ...")->trigger();
        for (const Menus *menus : {&p.window.mainMenus(), &p.window.setupMenus()}) {
            const QList<QAction *> items = menus->file->actions();
            QCOMPARE(items.last()->text(), list);
            // A separator stands before the recent entry and is visible.
            QVERIFY(items.at(items.size() - 2)->isSeparator());
            QVERIFY(items.at(items.size() - 2)->isVisible());
        }
        // The title then names the saved list.
        QCOMPARE(p.window.windowTitle(), list + " - Play Image Files Version 1.0");
    }

    // Record mode shows both Record buttons and widens the toolbar, flush right.
    void recordModeWidensTheFloatingToolbar()
    {
        Program p;
        FloatingToolbar *floating = p.window.floatingToolbar();
        // The toolbar's place before record mode, to compare with.
        const QRect before = floating->geometry();
        QMenu *popup = p.window.setupWindow()->popupMenu();

        // No path is scripted, so the dialog is cancelled and nothing changes.
        popup->actions().at(5)->trigger(); // Start Record, cancelled in the dialog
        QCOMPARE(floating->geometry(), before);
        QVERIFY(!button(p.floatingBar(), "Record")->isVisible());

        p.prompts.files = {p.dir.filePath(QStringLiteral("picked.vvv"))};
        popup->actions().at(5)->trigger();
        QVERIFY(button(p.floatingBar(), "Record")->isVisible());
        QVERIFY(button(p.mainBar(), "Record")->isVisible());
        // In record mode the toolbar is 165 wide and keeps its right edge; with a right edge at x
        // 1919 the left edge moves to 1755.
        QCOMPARE(floating->geometry(), QRect(before.right() + 1 - 165, before.top(), 165, 26));

        // Item 6, Stop Record, hides the button and restores the old place.
        popup->actions().at(6)->trigger(); // Stop Record
        QVERIFY(!button(p.floatingBar(), "Record")->isVisible());
        QCOMPARE(floating->geometry(), before);

        // Placed top left first, the toolbar widens rightward from x 0.
        popup->actions().at(0)->trigger(); // top left: widening goes rightward
        p.prompts.files = {p.dir.filePath(QStringLiteral("picked.vvv"))};
        popup->actions().at(5)->trigger();
        QCOMPARE(floating->geometry(), QRect(0, 0, 165, 26));
    }

    void recordButtonAppendsTheCurrentSlide()
    {
        Program p;
        p.addPictures(2);
        const QString file = p.dir.filePath(QStringLiteral("picked.vvv"));
        p.prompts.files = {file};
        // Record mode, writing to the scripted file.
        p.window.setupWindow()->popupMenu()->actions().at(5)->trigger();
        // Next from a stopped show goes to index 0.
        button(p.floatingBar(), "Next")->trigger();
        // Record on either toolbar appends the current slide; two presses give two entries, both
        // the first picture's path.
        button(p.floatingBar(), "Record")->trigger();
        button(p.mainBar(), "Record")->trigger();
        QCOMPARE(listfile::read(file).entries, QStringList(2, p.session.slideList().path(0)));
    }

    void printsThePictureOncePerCopy()
    {
        Program p;
        // A PDF printer, so the pages can be counted in the file.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(p.dir.filePath(QStringLiteral("out.pdf")));
        // With no picture yet, printing fails and shows one message.
        QVERIFY(!p.window.printing().printImage(printer, 1)); // no picture yet
        QCOMPARE(p.prompts.messages.size(), 1);

        p.addPictures(1);
        // Next puts the first picture in the viewer; it loads asynchronously, hence the wait.
        button(p.mainBar(), "Next")->trigger();
        QTRY_VERIFY(!p.window.imageWindow()->viewer()->picture().isNull());
        // Printing three copies prints the picture once per copy.
        QVERIFY(p.window.printing().printImage(printer, 3));
        QFile pdf(printer.outputFileName());
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QString text = QString::fromLatin1(pdf.readAll());
        // The word boundary keeps "/Type /Pages" from being counted; three page objects mean three
        // pages.
        QCOMPARE(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))), 3);
    }

    void closingTheSetupWindowOnlyHidesIt()
    {
        Program p;
        p.addPictures(2);
        QMdiSubWindow *frame =
            p.window.findChild<QMdiSubWindow *>(QStringLiteral("frmPrepareFrame"));
        // Closing the setup window only hides it; the window itself stays.
        frame->close();
        QVERIFY(!frame->isVisible());
        QVERIFY(p.window.setupWindow());
        // Vanta Loop shows it again with its list kept.
        menuItem(p.window.mainMenus().option, "&Vanta Loop")->trigger();
        QVERIFY(frame->isVisible());
        QCOMPARE(p.session.slideList().count(), 2);
    }

    // Typing into the boxes and pressing Enter reaches the controller.
    void numberBoxesCommitOnEnter()
    {
        Program p;
        p.addPictures(3);
        auto *txtIndex = p.window.findChild<QLineEdit *>(QStringLiteral("txtIndex"));
        txtIndex->setFocus();
        // The index box counts from 1, so "2" goes to index 1.
        QTest::keyClicks(txtIndex, QStringLiteral("2"));
        QTest::keyClick(txtIndex, Qt::Key_Return);
        QCOMPARE(p.session.playback().currentIndex(), 1);

        auto *txtTimer = p.window.findChild<QLineEdit *>(QStringLiteral("txtTimer"));
        // selectAll so that "30" replaces the timer's "1".
        txtTimer->selectAll();
        QTest::keyClicks(txtTimer, QStringLiteral("30"));
        QTest::keyClick(txtTimer, Qt::Key_Return);
        // The box holds seconds: "30" gives an interval of 30000 milliseconds.
        QCOMPARE(p.session.playback().showTimer().interval(), 30000);
        QCOMPARE(p.session.playback().sliderValue(), 10);
        QCOMPARE(txtTimer->text(), QStringLiteral("30"));
    }
};

// Creates the application object and runs every slot of the class in order.
QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
