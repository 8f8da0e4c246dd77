// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window.h"

#include "app/about_box.h"
#include "app/message_box_prompts.h"
#include "app/startup.h"
#include "app/version.h"
#include "app/welcome_screen.h"
#include "document/picture_printing.h"
#include "help/help_window.h"
#include "platform/screen_saver.h"
#include "player/control_buttons.h"
#include "player/floating_toolbar.h"
#include "player/image_viewer.h"
#include "player/image_window.h"
#include "setup/setup_window.h"
#include "tools/attribute_window.h"
#include "tools/extension_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QShortcut>
#include <QToolBar>
#include <functional>

namespace vantaloop {

namespace {

const QString versionText = QStringLiteral("Version ") + QLatin1String(VersionNumber);

// Makes the start folder the current folder first, as browsing and the first file
// dialog start there.
StartFolders enterStartFolder(const QString &appFolder)
{
    StartFolders folders = startFoldersFor(appFolder, UserFolders::ofThisUser());
    QDir::setCurrent(folders.current);
    return folders;
}

// The help page of each window that has one, by the window's name.
QString helpPageOf(const QString &window)
{
    static const QHash<QString, QString> pages{
        {QStringLiteral("frmPrepare"), QStringLiteral("setup-window.html")},
        {QStringLiteral("frmExtension"), QStringLiteral("file-tools.html")},
        {QStringLiteral("frmAttribute"), QStringLiteral("file-tools.html")},
        {QStringLiteral("frmOp"), QStringLiteral("toolbars.html")},
        {QStringLiteral("frmImage"), QStringLiteral("playing.html")},
    };
    return pages.value(window);
}

// F1 in every window of the program, modal ones included (the About box, message boxes,
// file dialogs): an application-wide shortcut is blocked by a modal window, a filter on
// the application's events is not. A window that handles F1 itself is left alone.
class HelpKey : public QObject {
public:
    HelpKey(std::function<void()> help, std::function<bool(const QWidget *)> ownsF1,
            QObject *parent)
        : QObject(parent)
        , m_help(std::move(help))
        , m_ownsF1(std::move(ownsF1))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto *press = static_cast<QKeyEvent *>(event);
        if (!press->matches(QKeySequence::HelpContents) ||
            m_ownsF1(static_cast<QWidget *>(watched)))
            return false;
        if (!press->isAutoRepeat())
            m_help();
        return true;
    }

private:
    std::function<void()> m_help;
    std::function<bool(const QWidget *)> m_ownsF1;
};

} // namespace

MainWindow::MainWindow(const MainWindowServices &services)
    : m_appFolder(QDir(QCoreApplication::applicationDirPath()).absolutePath())
    , m_folders(enterStartFolder(m_appFolder))
    , m_ownPrompts(services.prompts ? nullptr : std::make_unique<MessageBoxPrompts>(this))
    , m_prompts(services.prompts ? services.prompts : m_ownPrompts.get())
    , m_ownHelp(services.help
                    ? nullptr
                    : std::make_unique<HelpWindow>(
                          QDir(dataFolderFor(m_appFolder)).filePath("Vantaloop.qhc"), m_prompts))
    , m_help(services.help ? services.help : m_ownHelp.get())
    , m_selection(&m_list)
    , m_playback(&m_list, &m_selection)
    , m_document(&m_list, &m_playback, m_prompts, m_folders.work)
    , m_setup(&m_list, &m_selection, &m_playback, m_prompts)
    , m_volumes(services.volumes ? services.volumes : &m_systemVolumes)
    , m_source(m_volumes, m_prompts, &m_driveFolders)
    , m_recorder(&m_list, &m_playback, m_prompts, m_folders.work)
    , m_ownScreenSaver(services.screenSaver ? nullptr : platform::desktopScreenSaver())
    , m_screenAwake(services.screenSaver ? services.screenSaver : m_ownScreenSaver.get())
    , m_mdi(new QMdiArea(this))
    , m_welcomeMilliseconds(services.welcomeMilliseconds)
{
    setObjectName(QStringLiteral("mdiMovie"));
    setWindowTitle(tr("Play Image Files"));
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(m_mdi);
    m_mainMenus = createMainWindowMenus(this);
    wireMenus(m_mainMenus);
    // F1 in every window of the program opens the help; the welcome screen's F1 is
    // its own (the About box).
    qApp->installEventFilter(new HelpKey([this] { showHelpForActiveWindow(); },
                                         [this](const QWidget *widget) {
                                             return m_welcome && (widget == m_welcome ||
                                                                  m_welcome->isAncestorOf(widget));
                                         },
                                         this));
    // The multimedia keys drive the show from every window of the program.
    for (const Qt::Key key : toolbar::mediaKeys()) {
        auto *media = new QShortcut(QKeySequence(key), this);
        media->setContext(Qt::ApplicationShortcut);
        media->setAutoRepeat(toolbar::showKeyRepeats(key));
        connect(media, &QShortcut::activated, this,
                [this, key] { runShowKey(key, toolbar::KeyPlace::Program); });
    }
    updateMenuBar();
    createToolbar();

    connect(&m_setup, &SetupController::listEdited, &m_document,
            [this] { m_document.setModified(true); });
    connect(&m_document, &DocumentController::captionChanged, this, &QWidget::setWindowTitle);
    connect(&m_document, &DocumentController::setupWindowRequested, this,
            &MainWindow::showSetupWindow);
    connect(&m_document, &DocumentController::floatingToolbarRequested, this,
            &MainWindow::showFloatingToolbar);
    connect(&m_document, &DocumentController::recentFilesChanged, this,
            [this](const QStringList &files) {
                showRecentFiles(m_mainMenus.file, files);
                showRecentFiles(m_setupMenus.file, files);
            });
    connect(&m_playback, &PlaybackController::playStateChanged, this, [this](PlayState state) {
        syncPlayButtons(m_floating->toolBar(), state);
        syncPlayButtons(tlBar, state);
        m_screenAwake.follow(state);
        m_pointer.follow(state);
    });
    connect(&m_recorder, &Recorder::recordingChanged, this, &MainWindow::showRecording);

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect geometry = mainWindowGeometry(screen.size());
    resize(geometry.size());
    move(screen.topLeft() + geometry.topLeft());
}

MainWindow::~MainWindow()
{
    // Leaving a number box commits it: let that happen while the controllers live,
    // not when the frame's window goes away after them.
    if (QWidget *focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        focus->clearFocus();
    // The frame's children outlive this object's own members while it is destroyed.
    disconnect(m_mdi, nullptr, this, nullptr);
    for (QMdiSubWindow *child : {m_setupSub, m_extensionTool.data(), m_attributeTool.data()}) {
        if (child)
            disconnect(child, nullptr, this, nullptr);
    }
}

void MainWindow::wireMenus(const Menus &menus)
{
    connect(menus.file, &QMenu::triggered, this, [this](QAction *action) {
        if (isRecentEntry(action))
            m_document.openRecentFile(action->data().toInt());
        else
            fileMenuCommand(action->data().toInt());
    });
    connect(menus.option, &QMenu::triggered, this,
            [this](QAction *action) { optionMenuCommand(action->data().toInt()); });
    connect(menus.help, &QMenu::triggered, this,
            [this](QAction *action) { helpMenuCommand(action->data().toInt()); });
    if (menus.view) {
        connect(menus.view, &QMenu::triggered, this,
                [this](QAction *action) { setViewSize(action->data().toInt()); });
    }
    if (menus.control) {
        connect(menus.control, &QMenu::triggered, this,
                [this](QAction *action) { controlMenuCommand(action->data().toInt()); });
    }
}

void MainWindow::createToolbar()
{
    tlBar = addToolBar(tr("Toolbar"));
    tlBar->setObjectName(QStringLiteral("tlBar"));
    tlBar->setMovable(false);
    tlBar->setFloatable(false);
    addControlButtons(tlBar, true);
    connect(tlBar, &QToolBar::actionTriggered, this, [this](QAction *action) {
        runCommand(toolbar::commandForKey(action->objectName(), true));
    });
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_started) {
        // The rest of start-up needs the frame's inner area laid out.
        m_started = true;
        startUp();
    }
}

void MainWindow::startUp()
{
    m_setupWindow = new SetupWindow(&m_list, &m_selection, &m_playback, &m_setup, &m_source);
    m_setupMenus = createSetupWindowMenus(m_setupWindow);
    wireMenus(m_setupMenus);
    m_setupSub = m_mdi->addSubWindow(m_setupWindow);
    m_setupSub->setObjectName(QStringLiteral("frmPrepareFrame"));
    m_setupSub->setGeometry(QRect(QPoint(0, 0), m_mdi->viewport()->size()));
    connect(m_setupWindow, &SetupWindow::hideRequested, this, [this] {
        m_setupSub->hide();
        updateMenuBar();
    });
    connect(m_setupSub, &QMdiSubWindow::windowStateChanged, this, &MainWindow::updateMenuBar);
    connect(m_setupWindow, &SetupWindow::recordingStartRequested, &m_recorder,
            &Recorder::startRecording);
    connect(m_setupWindow, &SetupWindow::recordingStopRequested, &m_recorder,
            &Recorder::stopRecording);
    // The active child's menus stand in the menu bar, as in a multiple-document frame.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &MainWindow::updateMenuBar);

    m_document.newDocument();

    // The welcome screen is made once, here, and sets the version text. Start-up goes
    // on when it has closed; meanwhile the event loop runs and the program's windows
    // wait behind it.
    m_document.setVersionText(versionText);
    m_welcome = new WelcomeScreen(m_document.versionText(), m_welcomeMilliseconds,
                                  dataFolderFor(m_appFolder), &m_decoding, this);
    connect(m_welcome, &WelcomeScreen::aboutRequested, this, [this] { showAbout(m_welcome); });
    connect(m_welcome, &WelcomeScreen::closed, this, &MainWindow::welcomeClosed);
    m_welcome->showModal();
}

void MainWindow::welcomeClosed()
{
    // The About box asked for from the welcome screen goes with it.
    if (m_about)
        m_about->close();
    if (!m_startedUp)
        finishStartUp();
}

void MainWindow::finishStartUp()
{
    m_document.updateCaption();
    showFloatingToolbar();
    m_floating->placeToolbar(toolbar::BottomRight);

    m_imageWindow = std::make_unique<ImageWindow>(&m_decoding);
    m_imageWindow->setPositionCode(m_setupWindow->positionCode());
    m_playback.setDisplay(m_imageWindow.get());
    connect(m_setupWindow, &SetupWindow::positionChosen, m_imageWindow.get(),
            &ImageWindow::setPositionCode);
    connect(m_imageWindow.get(), &ImageWindow::pointerMoved, &m_pointer, &PointerHiding::pointerAt);
    connect(&m_pointer, &PointerHiding::hiddenChanged, m_imageWindow.get(),
            &ImageWindow::setPointerHidden);
    m_imageWindow->installEventFilter(this);
    m_startedUp = true;
    emit startUpFinished();
}

void MainWindow::updateMenuBar()
{
    // The menus of the child in front, as in a multiple-document frame: the setup
    // window's when it is the front child that can be seen, the frame's own otherwise
    // (no child, the setup window hidden or minimised, a file tool in front). The
    // front child, not the active one: before the frame first has the keyboard no
    // child is active, and a click on the bar that activates the frame must open the
    // menu it was made on, not find the bar changed under it.
    QMdiSubWindow *front = nullptr;
    const QList<QMdiSubWindow *> stack = m_mdi->subWindowList(QMdiArea::StackingOrder);
    for (auto it = stack.crbegin(); it != stack.crend() && !front; ++it) {
        if ((*it)->isVisible() && !(*it)->isMinimized())
            front = *it;
    }
    const Menus &menus = front && front == m_setupSub ? m_setupMenus : m_mainMenus;
    const QList<QMenu *> wanted = menus.inOrder();
    QList<QMenu *> shown;
    for (QAction *action : menuBar()->actions())
        shown.append(action->menu());
    if (shown == wanted)
        return;
    menuBar()->clear();
    for (QMenu *menu : wanted)
        menuBar()->addMenu(menu);
}

void MainWindow::showSetupWindow()
{
    m_setupSub->showNormal();
    m_mdi->setActiveSubWindow(m_setupSub);
    updateMenuBar();
}

void MainWindow::showFloatingToolbar()
{
    if (!m_floating) {
        m_floating = std::make_unique<FloatingToolbar>();
        connect(m_floating->toolBar(), &QToolBar::actionTriggered, this, [this](QAction *action) {
            runCommand(toolbar::commandForKey(action->objectName(), false));
        });
        connect(m_floating.get(), &FloatingToolbar::popupRequested, this,
                [this](const QPoint &at) { m_setupWindow->popupMenu()->popup(at); });
        connect(m_setupWindow, &SetupWindow::toolbarPlacementChosen, m_floating.get(),
                &FloatingToolbar::placeToolbar);
        m_floating->installEventFilter(this);
    }
    m_floating->show();
}

void MainWindow::runCommand(toolbar::Command command)
{
    using toolbar::Command;
    switch (command) {
    case Command::New:
        m_document.newDocument();
        break;
    case Command::Open:
        m_document.openDocument();
        break;
    case Command::Save:
        m_document.saveDocument();
        break;
    case Command::Print:
        printOnDefaultPrinter();
        break;
    case Command::Previous:
        m_playback.stepPrevious();
        break;
    case Command::Next:
        m_playback.stepNext();
        break;
    case Command::Play:
        m_playback.playForward();
        break;
    case Command::Pause:
        m_playback.pausePlay();
        break;
    case Command::Stop:
        m_playback.stopPlay();
        break;
    case Command::Back:
        m_playback.playBackward();
        break;
    case Command::Record:
        m_recorder.recordCurrentSlide();
        break;
    case Command::None:
        break;
    }
}

void MainWindow::runShowKey(QKeyCombination key, toolbar::KeyPlace place)
{
    runCommand(toolbar::commandForShowKey(key, place, m_playback.playState()));
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Keys a focused toolbar button takes itself (Space presses it, the arrows move
    // between buttons) do not come this far.
    if (event->type() == QEvent::KeyPress) {
        const auto *press = static_cast<QKeyEvent *>(event);
        const QKeyCombination key = press->keyCombination();
        if (toolbar::isShowWindowKey(key)) {
            if (!press->isAutoRepeat() || toolbar::showKeyRepeats(key))
                runShowKey(key, toolbar::KeyPlace::ShowWindow);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::fileMenuCommand(int index)
{
    switch (FileItem(index)) {
    case FileItem::New:
        m_document.newDocument();
        break;
    case FileItem::Open:
        m_document.openDocument();
        break;
    case FileItem::Save:
        m_document.saveDocument();
        break;
    case FileItem::SaveAs:
        m_document.saveDocumentAs();
        break;
    case FileItem::PrintSetup:
        printWithDialog();
        break;
    case FileItem::Print:
        printOnDefaultPrinter();
        break;
    case FileItem::Exit:
        exitProgram();
        break;
    }
    // The separators carry indexes of no item and do nothing.
}

void MainWindow::optionMenuCommand(int index)
{
    switch (OptionItem(index)) {
    case OptionItem::VantaLoop:
        showSetupWindow();
        showFloatingToolbar();
        break;
    case OptionItem::ChangeAttribute:
    case OptionItem::ChangeExtension:
        openTool(OptionItem(index));
        if (m_floating)
            m_floating->hide();
        break;
    case OptionItem::SlideDemo:
        // The toolbar stays hidden after the show, until a command shows it.
        if (m_floating)
            m_floating->hide();
        m_welcome->startDemo();
        break;
    }
}

void MainWindow::helpMenuCommand(int index)
{
    switch (HelpItem(index)) {
    case HelpItem::HelpOn:
        m_help->showContents();
        break;
    case HelpItem::About:
        showAbout(this);
        break;
    }
}

void MainWindow::showAbout(QWidget *asking)
{
    if (m_about)
        m_about->raise();
    else
        m_about = AboutBox::showModal(asking);
}

void MainWindow::showHelpForActiveWindow()
{
    // A modal window has the keyboard even where another window is the active one.
    QWidget *active = QApplication::activeModalWidget();
    if (!active)
        active = QApplication::activeWindow();
    QString window = active ? active->objectName() : QString();
    if (active == this && m_mdi->activeSubWindow() && m_mdi->activeSubWindow()->widget())
        window = m_mdi->activeSubWindow()->widget()->objectName();
    const QString page = helpPageOf(window);
    if (page.isEmpty())
        m_help->showContents();
    else
        m_help->showPage(page);
}

void MainWindow::openTool(OptionItem tool)
{
    QPointer<QMdiSubWindow> &sub =
        tool == OptionItem::ChangeAttribute ? m_attributeTool : m_extensionTool;
    if (!sub) {
        ToolWindow *window = nullptr;
        if (tool == OptionItem::ChangeAttribute)
            window = new AttributeWindow(m_volumes, m_prompts, &m_driveFolders);
        else
            window = new ExtensionWindow(m_volumes, m_prompts, &m_driveFolders);
        sub = m_mdi->addSubWindow(window);
        sub->setObjectName(window->objectName() + QStringLiteral("Frame"));
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setGeometry(QRect(QPoint(0, 0), m_mdi->viewport()->size()));
        // OK and Close discard the window; the next opening starts afresh.
        connect(window, &ToolWindow::closeRequested, sub, &QWidget::close);
        connect(sub, &QObject::destroyed, this, &MainWindow::updateMenuBar);
    }
    sub->showNormal();
    m_mdi->setActiveSubWindow(sub);
    sub->widget()->setFocus();
    updateMenuBar();
}

void MainWindow::controlMenuCommand(int index)
{
    using toolbar::Command;
    switch (ControlItem(index)) {
    case ControlItem::Previous:
        runCommand(Command::Previous);
        break;
    case ControlItem::Next:
        runCommand(Command::Next);
        break;
    case ControlItem::Play:
        runCommand(Command::Play);
        break;
    case ControlItem::Pause:
        runCommand(Command::Pause);
        break;
    case ControlItem::Stop:
        runCommand(Command::Stop);
        break;
    case ControlItem::Back:
        runCommand(Command::Back);
        break;
    }
}

void MainWindow::setViewSize(int index)
{
    checkViewItem(m_setupMenus.view, index);
    m_imageWindow->setViewSize(index);
}

bool MainWindow::printImage(QPrinter &printer, int copies)
{
    const QImage &picture = m_imageWindow->viewer()->picture();
    if (picture.isNull()) {
        m_prompts->showMessage(tr("There is no picture to print yet: show a slide first."),
                               QString(), MessageStyle::Exclamation);
        return false;
    }
    if (!printPicture(printer, picture, copies)) {
        m_prompts->showMessage(
            tr("The picture could not be printed on \"%1\".").arg(printer.printerName()), QString(),
            MessageStyle::Exclamation);
        return false;
    }
    return true;
}

void MainWindow::printOnDefaultPrinter()
{
    const QPrinterInfo target = QPrinterInfo::defaultPrinter();
    if (target.isNull()) {
        m_prompts->showMessage(tr("No printer is set up. Print Setup can print to a file."),
                               QString(), MessageStyle::Exclamation);
        return;
    }
    QPrinter printer(target, QPrinter::HighResolution);
    printImage(printer, 1);
}

void MainWindow::printWithDialog()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // One print of the picture for each copy asked for.
    const int copies = printer.copyCount();
    printer.setCopyCount(1);
    printImage(printer, copies);
}

void MainWindow::showRecording(bool on)
{
    m_floating->setRecording(on);
    setRecordButtonVisible(m_floating->toolBar(), on);
    m_floating->placeToolbar(on ? 5 : 6);
    setRecordButtonVisible(tlBar, on);
}

void MainWindow::exitProgram()
{
    if (m_ending || !m_document.exitProgram())
        return;
    // From here on nothing asks again: the windows close without a question.
    m_ending = true;
    m_help->closeHelp();
    m_recorder.stopRecording();
    m_screenAwake.release();
    emit programEnding();
    for (QWidget *window :
         {static_cast<QWidget *>(m_imageWindow.get()), static_cast<QWidget *>(m_floating.get()),
          static_cast<QWidget *>(m_welcome)}) {
        if (window)
            window->hide();
    }
    // Leaves the event loop at once. quit() would first offer every window a close,
    // which here would run the exit command a second time.
    QCoreApplication::exit(0);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_ending) {
        event->accept();
        return;
    }
    // The program ends only through the exit command, which asks first.
    event->ignore();
    exitProgram();
}

} // namespace vantaloop
