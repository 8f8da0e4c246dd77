// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window.h"

#include "app/version.h"
#include "help/help_key.h"
#include "help/help_pages.h"
#include "platform/dropped_files.h"
#include "platform/help_display.h"
#include "player/control_buttons.h"
#include "player/floating_toolbar.h"
#include "player/image_viewer.h"
#include "player/image_window.h"
#include "player/presenter_window.h"
#include "player/screen_menu.h"
#include "player/show_keys.h"
#include "player/show_settings_dialog.h"
#include "setup/setup_window.h"
#include "welcome/about_box.h"
#include "welcome/welcome_screen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDropEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QToolBar>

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

} // namespace

MainWindow::MainWindow(const SessionServices &services, int welcomeMilliseconds)
    : m_appFolder(QDir(QCoreApplication::applicationDirPath()).absolutePath())
    , m_folders(enterStartFolder(m_appFolder))
    , m_desktop(services, this, QDir(dataFolderFor(m_appFolder)).filePath("Vantaloop.qhc"))
    , m_session(m_desktop.services(), m_folders.work)
    , m_showScreen(&m_session.showSettings())
    , m_printing(
          [this] { return m_imageWindow ? m_imageWindow->viewer()->wholePicture() : QImage(); },
          m_session.prompts(), this)
    , m_commands(commandTable())
    , m_welcomeMilliseconds(welcomeMilliseconds)
    , m_mdi(new QMdiArea(this))
    , m_children(m_mdi, &m_session)
{
    setObjectName(QStringLiteral("mdiMovie"));
    setWindowTitle(tr("Play Image Files"));
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(m_mdi);
    m_mainMenus = createMainWindowMenus(this);
    bindMenus(m_mainMenus);
    // F1 in every window of the program opens the help.
    m_helpKey = new HelpKey([this] { showHelpForActiveWindow(); }, this);
    qApp->installEventFilter(m_helpKey);
    // The multimedia keys drive the show from every window of the program; Space, Esc
    // and the arrows from the image window and the floating toolbar.
    m_showKeys = new toolbar::ShowKeys(&m_session.playback(), this);
    connect(m_showKeys, &toolbar::ShowKeys::commandChosen, this,
            [this](Command command) { m_commands.run(command); });
    connect(&m_children, &FrameChildren::childrenChanged, this, &MainWindow::updateMenuBar);
    updateMenuBar();
    createToolbar();

    DocumentController &document = m_session.document();
    connect(&document, &DocumentController::captionChanged, this, &QWidget::setWindowTitle);
    connect(&document, &DocumentController::setupWindowRequested, &m_children,
            &FrameChildren::showSetupWindow);
    connect(&document, &DocumentController::floatingToolbarRequested, this,
            &MainWindow::showFloatingToolbar);
    connect(&document, &DocumentController::recentFilesChanged, this,
            [this](const QStringList &files) {
                showRecentFiles(m_mainMenus.file, files);
                showRecentFiles(m_setupMenus.file, files);
            });
    connect(&m_session.playback(), &PlaybackController::playStateChanged, this,
            [this](PlayState state) {
                syncPlayButtons(m_floating->toolBar(), state);
                syncPlayButtons(tlBar, state);
                if (m_presenterWindow)
                    syncPlayButtons(m_presenterWindow->toolBar(), state);
            });
    connect(&m_session.recorder(), &Recorder::recordingChanged, this, &MainWindow::showRecording);
    // A remote's requests run as the toolbar's do.
    RemoteControl &remote = m_session.remote();
    remote.setCommands(&m_commands);
    connect(&remote, &RemoteControl::raiseRequested, this, &MainWindow::comeToFront);
    connect(&remote, &RemoteControl::openRequested, this, [this](const QStringList &paths) {
        CommandLine line;
        line.paths = paths;
        takeCommandLine(line);
    });
    // Files and folders dropped anywhere on the frame, the setup window included.
    setAcceptDrops(true);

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
}

CommandTable MainWindow::commandTable()
{
    using toolbar::ToolbarPlace;
    DocumentController *document = &m_session.document();
    Recorder *recorder = &m_session.recorder();
    CommandTable table{
        {Command::New, calling(document, &DocumentController::newDocument)},
        {Command::Open, calling(document, &DocumentController::openDocument)},
        {Command::Save, calling(document, &DocumentController::saveDocument)},
        {Command::SaveAs, calling(document, &DocumentController::saveDocumentAs)},
        {Command::PrintSetup, calling(&m_printing, &PrintCommands::printWithDialog)},
        {Command::Print, calling(&m_printing, &PrintCommands::printOnDefaultPrinter)},
        {Command::Exit, calling(this, &MainWindow::exitProgram)},
        {Command::Record, calling(recorder, &Recorder::recordCurrentSlide)},
        {Command::PlaceTopLeft, calling(this, &MainWindow::placeToolbar, ToolbarPlace::TopLeft)},
        {Command::PlaceTopRight, calling(this, &MainWindow::placeToolbar, ToolbarPlace::TopRight)},
        {Command::PlaceBottomRight,
         calling(this, &MainWindow::placeToolbar, ToolbarPlace::BottomRight)},
        {Command::PlaceBottomLeft,
         calling(this, &MainWindow::placeToolbar, ToolbarPlace::BottomLeft)},
        {Command::StartRecording, calling(recorder, &Recorder::startRecording)},
        {Command::StopRecording, calling(recorder, &Recorder::stopRecording)},
        {Command::ChangeAttribute, calling(this, &MainWindow::openTool, Command::ChangeAttribute)},
        {Command::ChangeExtension, calling(this, &MainWindow::openTool, Command::ChangeExtension)},
        {Command::ShowSetupWindow, calling(this, &MainWindow::showSetupWindow)},
        {Command::SlideDemo, calling(this, &MainWindow::startDemo)},
        {Command::HelpContents, calling(m_session.help(), &platform::HelpDisplay::showContents)},
        {Command::About, calling(this, &MainWindow::showAbout, this)},
        {Command::ViewAutoSize, calling(this, &MainWindow::setViewSize, Command::ViewAutoSize)},
        {Command::View640x480, calling(this, &MainWindow::setViewSize, Command::View640x480)},
        {Command::View800x600, calling(this, &MainWindow::setViewSize, Command::View800x600)},
        {Command::View1024x768, calling(this, &MainWindow::setViewSize, Command::View1024x768)},
        {Command::View1152x882, calling(this, &MainWindow::setViewSize, Command::View1152x882)},
        {Command::View1280x1024, calling(this, &MainWindow::setViewSize, Command::View1280x1024)},
        {Command::View1600x1200, calling(this, &MainWindow::setViewSize, Command::View1600x1200)},
        {Command::ShowSettings, calling(this, &MainWindow::showShowSettings)},
        {Command::ToggleCaptions,
         calling(&m_session.showSettings(), &ShowSettings::toggleCaptions)},
        {Command::PresenterView, calling(this, &MainWindow::showPresenterView)},
    };
    table.add(showCommandTable(&m_session.playback()));
    return table;
}

void MainWindow::runCommandOf(const QAction *action)
{
    if (isRecentEntry(action))
        m_session.document().openRecentFile(action->data().toInt());
    else
        m_commands.run(commandOf(action));
}

void MainWindow::bindMenus(const Menus &menus)
{
    for (QMenu *menu : menus.inOrder())
        connect(menu, &QMenu::triggered, this, &MainWindow::runCommandOf);
}

void MainWindow::createToolbar()
{
    tlBar = addToolBar(tr("Toolbar"));
    tlBar->setObjectName(QStringLiteral("tlBar"));
    tlBar->setMovable(false);
    tlBar->setFloatable(false);
    addControlButtons(tlBar, true);
    connect(tlBar, &QToolBar::actionTriggered, this, &MainWindow::runCommandOf);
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
    Session &s = m_session;
    m_setupWindow =
        new SetupWindow(&s.slideList(), &s.selection(), &s.playback(), &s.setup(), &s.fileSource());
    m_setupMenus = createSetupWindowMenus(m_setupWindow);
    bindMenus(m_setupMenus);
    connect(m_setupWindow->popupMenu(), &QMenu::triggered, this, &MainWindow::runCommandOf);
    m_children.addSetupWindow(m_setupWindow);
    m_setupWindow->setPositionCode(m_startPosition);

    s.document().newDocument();

    // The welcome screen is made once, here, and sets the version text. Start-up goes
    // on when it has closed; meanwhile the event loop runs and the program's windows
    // wait behind it.
    s.document().setVersionText(versionText);
    m_welcome = new WelcomeScreen(s.document().versionText(), m_welcomeMilliseconds,
                                  dataFolderFor(m_appFolder), &s.decoding(), this);
    m_helpKey->leaveF1To(m_welcome); // F1 there is the About box
    connect(m_welcome, &WelcomeScreen::aboutRequested, this, [this] { showAbout(m_welcome); });
    connect(m_welcome, &WelcomeScreen::closed, this, &MainWindow::welcomeClosed);
    if (m_greet)
        m_welcome->showModal();
    else
        finishStartUp();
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
    m_session.document().updateCaption();
    showFloatingToolbar();
    m_floating->placeToolbar(toolbar::ToolbarPlace::BottomRight);

    m_imageWindow = std::make_unique<ImageWindow>(&m_session.decoding());
    m_imageWindow->setPositionCode(m_setupWindow->positionCode());
    m_session.playback().setDisplay(m_imageWindow.get());
    connect(m_setupWindow, &SetupWindow::positionChosen, m_imageWindow.get(),
            &ImageWindow::setPositionCode);
    PointerHiding &pointer = m_session.pointerHiding();
    connect(m_imageWindow.get(), &ImageWindow::pointerMoved, &pointer, &PointerHiding::pointerAt);
    connect(&pointer, &PointerHiding::hiddenChanged, m_imageWindow.get(),
            &ImageWindow::setPointerHidden);
    connect(&m_session.caption(), &SlideCaption::captionChanged, m_imageWindow.get(),
            &ImageWindow::setCaption);
    // The presenter sees what the audience sees of the slide.
    connect(m_imageWindow.get(), &ImageWindow::seenChanged, &m_session.presenter(),
            &PresenterModel::setSeenPart);
    m_showKeys->watchShowWindow(m_imageWindow.get());
    m_showKeys->watchShowWindow(m_floating.get());
    m_floating->keepAbove(m_imageWindow.get());
    // The show goes to its screen; when that screen goes, the show moves to the primary.
    m_imageWindow->setShowArea(m_showScreen.geometry());
    connect(&m_showScreen, &ShowScreen::geometryChanged, m_imageWindow.get(),
            &ImageWindow::setShowArea);
    m_startedUp = true;
    emit startUpFinished();
}

void MainWindow::updateMenuBar()
{
    showMenus(menuBar(), m_children.setupWindowInFront() ? m_setupMenus : m_mainMenus);
}

void MainWindow::showFloatingToolbar()
{
    if (!m_floating) {
        m_floating = std::make_unique<FloatingToolbar>();
        connect(m_floating->toolBar(), &QToolBar::actionTriggered, this, &MainWindow::runCommandOf);
        m_screenMenu = new ScreenMenu(&m_session.showSettings(), &m_showScreen, this);
        connect(m_floating.get(), &FloatingToolbar::popupRequested, this, [this](const QPoint &at) {
            m_screenMenu->attachTo(m_setupWindow->popupMenu());
            m_setupWindow->popupMenu()->popup(at);
        });
    }
    m_floating->show();
}

void MainWindow::placeToolbar(toolbar::ToolbarPlace place)
{
    m_floating->placeToolbar(place);
}

void MainWindow::showShowSettings()
{
    if (m_showSettings) {
        m_showSettings->raise();
        m_showSettings->activateWindow();
        return;
    }
    m_showSettings = new ShowSettingsDialog(&m_session.showSettings(), this);
    m_showSettings->setAttribute(Qt::WA_DeleteOnClose);
    m_showSettings->setWindowModality(Qt::ApplicationModal);
    m_showSettings->show();
}

void MainWindow::showPresenterView()
{
    if (!m_presenterWindow) {
        m_presenterWindow = std::make_unique<PresenterWindow>(&m_session.presenter());
        connect(m_presenterWindow->toolBar(), &QToolBar::actionTriggered, this,
                &MainWindow::runCommandOf);
        m_showKeys->watchShowWindow(m_presenterWindow.get(), toolbar::KeyPlace::PresenterView);
        // A show moved onto the presenter's screen sends the presenter view away.
        connect(&m_showScreen, &ShowScreen::geometryChanged, m_presenterWindow.get(),
                [this](const QRect &showArea) {
                    if (m_presenterWindow->placeAwayFrom(showArea) &&
                        m_presenterWindow->isVisible())
                        m_presenterWindow->showMaximized();
                });
    }
    // On a screen of its own it takes the whole screen.
    if (m_presenterWindow->placeAwayFrom(m_showScreen.geometry()))
        m_presenterWindow->showMaximized();
    else
        m_presenterWindow->show();
    m_presenterWindow->raise();
    m_presenterWindow->activateWindow();
}

void MainWindow::showSetupWindow()
{
    m_children.showSetupWindow();
    showFloatingToolbar();
}

void MainWindow::openTool(Command tool)
{
    m_children.openTool(tool);
    if (m_floating)
        m_floating->hide();
}

void MainWindow::startDemo()
{
    // The toolbar stays hidden after the demonstration, until a command shows it.
    if (m_floating)
        m_floating->hide();
    m_welcome->startDemo();
}

void MainWindow::showAbout(QWidget *asking)
{
    if (m_about)
        m_about->raise();
    else
        m_about = AboutBox::showModal(QLatin1String(VersionNumber), asking);
}

void MainWindow::showHelpForActiveWindow()
{
    // A modal window has the keyboard even where another window is the active one.
    QWidget *active = QApplication::activeModalWidget();
    if (!active)
        active = QApplication::activeWindow();
    if (active == this && m_children.activeWindow())
        active = m_children.activeWindow();
    const QString page = help::pageOf(active ? active->objectName() : QString());
    if (page.isEmpty())
        m_session.help()->showContents();
    else
        m_session.help()->showPage(page);
}

void MainWindow::setViewSize(Command viewSize)
{
    checkViewItem(m_setupMenus.view, viewSize);
    m_imageWindow->setViewSize(viewSizeCode(viewSize));
}

void MainWindow::showRecording(bool on)
{
    m_floating->setRecording(on);
    setRecordButtonVisible(tlBar, on);
}

void MainWindow::exitProgram()
{
    if (m_ending || !m_session.document().exitProgram())
        return;
    // From here on nothing asks again: the windows close without a question.
    m_ending = true;
    m_session.end();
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

void MainWindow::takeCommandLine(const CommandLine &line)
{
    // The show's choices for this run, a later start's as this program's own. A start
    // checks that its screen is connected; one gone since leaves the screen as it was.
    ShowOverrides show = line.show;
    if (show.screen) {
        show.screen = ShowScreen::named(*show.screen);
        if (show.screen->isEmpty())
            show.screen.reset();
    }
    m_session.showSettings().overrideForRun(show);
    if (line.seconds > 0)
        m_session.playback().setShowTime(line.seconds);
    if (line.position >= 0) {
        m_startPosition = line.position;
        if (m_setupWindow)
            m_setupWindow->setPositionCode(line.position);
    }
    // The first is this program's own; later ones were handed over, and replace the
    // list as Open does, even when they come during the welcome screen.
    const bool own = !m_tookCommandLine;
    m_tookCommandLine = true;
    if (line.presenter && m_startedUp)
        showPresenterView();
    else if (line.presenter)
        connect(this, &MainWindow::startUpFinished, this, &MainWindow::showPresenterView,
                Qt::SingleShotConnection);
    const auto open = [this, own, paths = line.paths, play = line.play] {
        if (own)
            m_session.openFromCommandLine(paths, play);
        else
            m_session.openHandedOver(paths, play);
    };
    if (!m_startedUp) {
        if (!line.paths.isEmpty())
            connect(this, &MainWindow::startUpFinished, this, open, Qt::SingleShotConnection);
        return;
    }
    comeToFront();
    open();
}

void MainWindow::comeToFront()
{
    showSetupWindow();
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (!platform::droppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    const QStringList items = platform::droppedFiles(event->mimeData());
    if (items.isEmpty())
        return;
    event->acceptProposedAction();
    m_session.setup().addDropped(items);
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
