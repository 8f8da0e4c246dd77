// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "player/command.h"

#include <QStringList>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace vantaloop {

// The menu arrays of the main window and of the setup window. Every item names its
// command (commandOf); the setup window also has the View and Control menus.
struct Menus {
    QMenu *file = nullptr;
    QMenu *view = nullptr;
    QMenu *control = nullptr;
    QMenu *option = nullptr;
    QMenu *help = nullptr;

    QList<QMenu *> inOrder() const;
};

// The item of a menu that runs command.
QAction *menuItem(const QMenu *menu, Command command);

Menus createMainWindowMenus(QWidget *owner);
Menus createSetupWindowMenus(QWidget *owner);

// Puts menus into bar, unless they stand there already: rebuilding the bar under an
// open menu would close it.
void showMenus(QMenuBar *bar, const Menus &menus);

// Recent-file entries are the actions named "mnuFileArray"; element 0 is the separator.
// Each carries its element index (QAction::data).
bool isRecentEntry(const QAction *action);
// Shows files (oldest first) as elements 1, 2, ... below the separator.
void showRecentFiles(QMenu *file, const QStringList &files);
// The View menu's check mark on the item of one view size alone.
void checkViewItem(QMenu *view, Command viewSize);

} // namespace vantaloop
