// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

class QAction;
class QMenu;
class QWidget;

namespace vantaloop {

// The indexes of the menu arrays' items, as each item carries it.
enum class FileItem {
    New = 0,
    Open = 1,
    Save = 3,
    SaveAs = 4,
    PrintSetup = 6,
    Print = 7,
    Exit = 9
};
enum class ControlItem { Previous = 0, Next = 1, Play = 2, Pause = 3, Stop = 4, Back = 5 };
enum class OptionItem { ChangeAttribute = 0, ChangeExtension = 1, VantaLoop = 2, SlideDemo = 3 };
enum class HelpItem { HelpOn = 0, About = 1 };

// The menu arrays of the main window and of the setup window. Every item carries
// its index (QAction::data); one handler per menu receives it. The setup window
// also has the View and Control menus.
struct Menus {
    QMenu *file = nullptr;
    QMenu *view = nullptr;
    QMenu *control = nullptr;
    QMenu *option = nullptr;
    QMenu *help = nullptr;

    QList<QMenu *> inOrder() const;
};

// The item of a menu array that carries index.
QAction *menuItem(const QMenu *menu, int index);

Menus createMainWindowMenus(QWidget *owner);
Menus createSetupWindowMenus(QWidget *owner);

// Recent-file entries are the actions named "mnuFileArray"; element 0 is the separator.
bool isRecentEntry(const QAction *action);
// Shows files (oldest first) as elements 1, 2, ... below the separator.
void showRecentFiles(QMenu *file, const QStringList &files);
// The View menu's check mark on item index alone.
void checkViewItem(QMenu *view, int index);

} // namespace vantaloop
