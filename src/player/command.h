// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QAction;

namespace vantaloop {

// What the user can ask for, by menu, toolbar button, key or popup menu. Each of
// these names its command; one table, the main window's, says what each runs.
enum class Command {
    None,
    // The File menus and the document buttons.
    New,
    Open,
    Save,
    SaveAs,
    PrintSetup,
    Print,
    Exit,
    // The show: the control buttons, the Control menu and the show's keys.
    Previous,
    Next,
    Play,
    Pause,
    Stop,
    Back,
    Record,
    // The floating toolbar's popup menu.
    PlaceTopLeft,
    PlaceTopRight,
    PlaceBottomRight,
    PlaceBottomLeft,
    StartRecording,
    StopRecording,
    // The Option menus.
    ChangeAttribute,
    ChangeExtension,
    ShowSetupWindow,
    SlideDemo,
    // The Help menus.
    HelpContents,
    About,
    // The View menu, in the order of the view-size codes.
    ViewAutoSize,
    View640x480,
    View800x600,
    View1024x768,
    View1152x882,
    View1280x1024,
    View1600x1200,
    // The show's own choices: the Show Settings dialog (the Option menus, the popup
    // menu) and the captions key.
    ShowSettings,
    ToggleCaptions,
    // The presenter view (the Option menus, the popup menu, a show key).
    PresenterView,
};

// The View menu's command for a view-size code, and the code of a View command (-1
// for any other command).
Command viewSizeCommand(int code);
int viewSizeCode(Command command);

// A menu item or a button says which command it stands for; an action that names none
// (a separator, a recent-file entry) stands for Command::None.
void setCommand(QAction *action, Command command);
Command commandOf(const QAction *action);

} // namespace vantaloop
