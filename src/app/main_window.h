// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/command_line.h"
#include "app/desktop_services.h"
#include "app/frame_children.h"
#include "app/menus.h"
#include "app/session.h"
#include "app/startup.h"
#include "document/print_commands.h"
#include "player/command_table.h"
#include "player/show_screen.h"
#include "player/toolbar_logic.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>

class QMdiArea;
class QToolBar;

namespace vantaloop {

class FloatingToolbar;
class HelpKey;
class ImageWindow;
class PresenterWindow;
class ScreenMenu;
class SetupWindow;
class WelcomeScreen;

namespace toolbar {
class ShowKeys;
}

// "Play Image Files": the frame the setup window opens in, with the menus and the
// main toolbar. It builds the program's session, binds the windows to it and says what
// each command runs; closing it is the exit command.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // services: what the program takes from outside; the desktop's where empty.
    // welcomeMilliseconds: how long the welcome screen greets at start-up, and between
    // the demonstration's pictures.
    explicit MainWindow(const SessionServices &services = {}, int welcomeMilliseconds = 3000);
    ~MainWindow() override;

    Session &session() { return m_session; }
    // Where the show goes: the chosen screen while connected, the primary otherwise.
    const ShowScreen &showScreen() const { return m_showScreen; }
    PrintCommands &printing() { return m_printing; }
    const CommandTable &commands() const { return m_commands; }
    FloatingToolbar *floatingToolbar() const { return m_floating.get(); }
    ImageWindow *imageWindow() const { return m_imageWindow.get(); }
    // The presenter view once it has been opened.
    PresenterWindow *presenterWindow() const { return m_presenterWindow.get(); }
    SetupWindow *setupWindow() const { return m_setupWindow; }
    WelcomeScreen *welcomeScreen() const { return m_welcome; }
    // The Show Settings dialog while it is open.
    QWidget *showSettingsDialog() const { return m_showSettings; }
    // True once start-up has run to its end, after the welcome screen closed.
    bool startedUp() const { return m_startedUp; }
    const Menus &mainMenus() const { return m_mainMenus; }
    const Menus &setupMenus() const { return m_setupMenus; }
    // Whether start-up shows the welcome screen (it does unless told otherwise before
    // the window is first shown): pictures opened from the file manager come at once.
    void setGreeting(bool greet) { m_greet = greet; }
    // What a command line asks of this run, this program's or one a later start handed
    // over: the show time and the picture's place at once, the paths (and the show,
    // with --play) once start-up has run. A later start's bring the frame to the front.
    void takeCommandLine(const CommandLine &line);

signals:
    // The exit command was answered Yes: the program is ending.
    void programEnding();
    // Start-up has run to its end: the program is ready for its user.
    void startUpFinished();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    CommandTable commandTable();
    // A menu item's, a button's or a popup item's command; a recent entry opens its list.
    void runCommandOf(const QAction *action);
    void bindMenus(const Menus &menus);
    void createToolbar();
    void startUp();
    void finishStartUp();
    void welcomeClosed();
    // The menus of the child in front stand in the bar, as in a multiple-document frame.
    void updateMenuBar();
    void showFloatingToolbar();
    void placeToolbar(toolbar::ToolbarPlace place);
    // Option > Show Settings and the popup's item: the show's own choices.
    void showShowSettings();
    // Option > Presenter View, the popup's item, V in a show window and --presenter:
    // the presenter view, away from the show's screen, brought to the front.
    void showPresenterView();
    // Option > Vanta Loop: the setup window and the floating toolbar.
    void showSetupWindow();
    // Opens a file tool; the floating toolbar makes way.
    void openTool(Command tool);
    void startDemo();
    void showAbout(QWidget *asking);
    // F1: the help page of the window the user is in, or the contents.
    void showHelpForActiveWindow();
    void setViewSize(Command viewSize);
    void showRecording(bool on);
    void exitProgram();
    // Raise from a remote, or a later start: the frame comes to the front.
    void comeToFront();

    QString m_appFolder;
    StartFolders m_folders;
    DesktopServices m_desktop;
    Session m_session;
    ShowScreen m_showScreen;
    PrintCommands m_printing;
    CommandTable m_commands;
    int m_welcomeMilliseconds;

    QMdiArea *m_mdi;
    FrameChildren m_children;
    SetupWindow *m_setupWindow = nullptr;
    QToolBar *tlBar = nullptr;
    toolbar::ShowKeys *m_showKeys;
    HelpKey *m_helpKey;
    Menus m_mainMenus;
    Menus m_setupMenus;
    std::unique_ptr<FloatingToolbar> m_floating;
    std::unique_ptr<ImageWindow> m_imageWindow;
    std::unique_ptr<PresenterWindow> m_presenterWindow;
    ScreenMenu *m_screenMenu = nullptr; // the popup's Show Screen, with two screens or more
    WelcomeScreen *m_welcome = nullptr; // made at start-up, lives as long as the program
    QPointer<QWidget> m_about;
    QPointer<QWidget> m_showSettings;
    bool m_greet = true;
    int m_startPosition = -1; // the command line's picture place, until start-up
    bool m_tookCommandLine = false;
    bool m_started = false;
    bool m_startedUp = false;
    bool m_ending = false; // the exit command was answered Yes
};

} // namespace vantaloop
