// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/menus.h"
#include "app/startup.h"
#include "document/document_controller.h"
#include "imaging/picture_loader.h"
#include "platform/volumes.h"
#include "player/playback_controller.h"
#include "player/pointer_hiding.h"
#include "player/recorder.h"
#include "player/screen_awake.h"
#include "player/show_keys.h"
#include "player/toolbar_logic.h"
#include "setup/file_source.h"
#include "setup/setup_controller.h"
#include "slides/slide_list_model.h"

#include <QItemSelectionModel>
#include <QMainWindow>
#include <QPointer>
#include <memory>

class QMdiArea;
class QMdiSubWindow;
class QPrinter;
class QToolBar;

namespace vantaloop {

class FloatingToolbar;

namespace platform {
class HelpDisplay;
}

class ImageWindow;
class SetupWindow;
class ToolWindow;

namespace platform {
class UserPrompts;
}

class WelcomeScreen;

namespace platform {
class ScreenSaver;
}

// What the program takes from outside. Tests give their own; left empty, the real
// ones are used: message boxes, the system's volumes, the desktop's screen saver.
struct MainWindowServices {
    platform::UserPrompts *prompts = nullptr;
    const platform::VolumeSource *volumes = nullptr;
    platform::HelpDisplay *help = nullptr;
    // How long the welcome screen greets at start-up, and between the demonstration's
    // pictures.
    int welcomeMilliseconds = 3000;
    // Kept awake while a show plays.
    platform::ScreenSaver *screenSaver = nullptr;
};

// "Play Image Files": the frame the setup window opens in, with the menus and the
// main toolbar. It owns the program's models and controllers and wires the windows
// to them; closing it is the exit command.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(const MainWindowServices &services = {});
    ~MainWindow() override;

    PlaybackController &playback() { return m_playback; }
    DocumentController &document() { return m_document; }
    SetupController &setup() { return m_setup; }
    FileSource &fileSource() { return m_source; }
    Recorder &recorder() { return m_recorder; }
    SlideListModel &slideList() { return m_list; }
    QItemSelectionModel &selection() { return m_selection; }
    FloatingToolbar *floatingToolbar() const { return m_floating.get(); }
    ImageWindow *imageWindow() const { return m_imageWindow.get(); }
    SetupWindow *setupWindow() const { return m_setupWindow; }
    WelcomeScreen *welcomeScreen() const { return m_welcome; }
    // True once start-up has run to its end, after the welcome screen closed.
    bool startedUp() const { return m_startedUp; }
    const Menus &mainMenus() const { return m_mainMenus; }
    const Menus &setupMenus() const { return m_setupMenus; }

    // Prints the image window's picture once per copy; false, with a message, when
    // there is nothing to print or printing failed.
    bool printImage(QPrinter &printer, int copies);

signals:
    // The exit command was answered Yes: the program is ending.
    void programEnding();
    // Start-up has run to its end: the program is ready for its user.
    void startUpFinished();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // The show's keys in the image window and the floating toolbar.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createToolbar();
    void wireMenus(const Menus &menus);
    void startUp();
    void finishStartUp();
    void welcomeClosed();
    void showAbout(QWidget *asking);
    void updateMenuBar();
    void showSetupWindow();
    void showFloatingToolbar();
    void runCommand(toolbar::Command command);
    void runShowKey(QKeyCombination key, toolbar::KeyPlace place);
    void fileMenuCommand(int index);
    void helpMenuCommand(int index);
    // F1: the help page of the window the user is in, or the contents.
    void showHelpForActiveWindow();
    void optionMenuCommand(int index);
    void controlMenuCommand(int index);
    void setViewSize(int index);
    void printOnDefaultPrinter();
    void printWithDialog();
    // Opens a file tool, or shows it with its inputs kept when it is open already.
    void openTool(OptionItem tool);
    void showRecording(bool on);
    void exitProgram();

    QString m_appFolder;
    StartFolders m_folders;
    std::unique_ptr<platform::UserPrompts> m_ownPrompts;
    platform::UserPrompts *m_prompts;
    std::unique_ptr<platform::HelpDisplay> m_ownHelp;
    platform::HelpDisplay *m_help;
    SlideListModel m_list;
    QItemSelectionModel m_selection;
    PlaybackController m_playback;
    DocumentController m_document;
    SetupController m_setup;
    platform::SystemVolumes m_systemVolumes;
    const platform::VolumeSource *m_volumes;
    DriveFolders m_driveFolders; // the process's, shared by every window that browses
    FileSource m_source;
    Recorder m_recorder;
    std::unique_ptr<platform::ScreenSaver> m_ownScreenSaver;
    ScreenAwake m_screenAwake;
    PointerHiding m_pointer;
    DecodingPool m_decoding; // the process's: the image window's and the welcome screen's

    QMdiArea *m_mdi;
    QMdiSubWindow *m_setupSub = nullptr;
    SetupWindow *m_setupWindow = nullptr;
    QToolBar *tlBar = nullptr;
    Menus m_mainMenus;
    Menus m_setupMenus;
    std::unique_ptr<FloatingToolbar> m_floating;
    std::unique_ptr<ImageWindow> m_imageWindow;
    QPointer<QMdiSubWindow> m_extensionTool;
    QPointer<QMdiSubWindow> m_attributeTool;
    int m_welcomeMilliseconds;
    WelcomeScreen *m_welcome = nullptr; // made at start-up, lives as long as the program
    QPointer<QWidget> m_about;
    bool m_started = false;
    bool m_startedUp = false;
    bool m_ending = false; // the exit command was answered Yes
};

} // namespace vantaloop
