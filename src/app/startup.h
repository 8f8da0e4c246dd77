// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QSize>
#include <QString>

namespace vantaloop {

// The main window's place on a screen of the given size: 800 × 600 centred, or the
// whole width or height of a smaller screen.
QRect mainWindowGeometry(QSize screen);

// True when the program runs from its installed place: its folder is a bin folder
// beside which the installed data folder (share/vantaloop) lies.
bool isInstalled(const QString &appFolder);

// Where the program's data (help collection, sample pictures) lies: the program's own
// folder in a build tree or a portable folder, the installed data folder otherwise.
QString dataFolderFor(const QString &appFolder);

// The user's own folders, as the desktop names them; empty where there is none.
struct UserFolders {
    QString home;
    QString pictures;
    QString documents;

    static UserFolders ofThisUser();
};

// Where the program starts: the current folder (where browsing and the file dialogs
// begin) and WorkFolder (where the untitled list is saved).
struct StartFolders {
    QString current;
    QString work;
};

// Run from a build tree or a portable folder, both are the program's folder (the
// untitled list goes to the documents folder when the program's folder cannot be
// written). Installed, browsing starts in the pictures folder and the untitled list
// goes to the documents folder (made when the list is first saved there, not now); the
// home folder stands in for either when it cannot be had.
StartFolders startFoldersFor(const QString &appFolder, const UserFolders &user);

} // namespace vantaloop
