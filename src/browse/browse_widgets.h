// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/volumes.h"

#include <QComboBox>
#include <QGroupBox>
#include <QListView>

namespace vantaloop {

class FolderBrowser;
class FolderListModel;
class FileListModel;

// Drive list: one entry per drive, its root and name. driveChosen fires only when
// the user picks one; showDrive follows the program's choice quietly.
class DriveList : public QComboBox {
    Q_OBJECT

public:
    explicit DriveList(QWidget *parent = nullptr);

    void setDrives(const QList<platform::Drive> &drives);
    void showDrive(const QString &root);
    void showPopup() override;

signals:
    void driveChosen(const QString &root);
    // The list is about to open: a volume mounted since can be added now.
    void aboutToPopUp();
};

// Folder list: the chain down to the current folder, then its subfolders, indented
// by depth. Opening an entry (double-click or Enter) asks for that folder.
class FolderListView : public QListView {
    Q_OBJECT

public:
    FolderListView(FolderListModel *model, QWidget *parent = nullptr);

signals:
    void folderActivated(const QString &path);

protected:
    // The current folder stays in view when the list is laid out anew: it is often
    // shown (the start folder) before the window gives the list its size.
    void resizeEvent(QResizeEvent *event) override;
};

// File list: bare file names with extended selection.
class FileListView : public QListView {
    Q_OBJECT

public:
    FileListView(FileListModel *model, QWidget *parent = nullptr);

    QList<int> selectedRows() const;
};

// A frame whose caption is bold, 12 point, as the windows that browse draw theirs.
QGroupBox *captionedFrame(QWidget *parent, const char *name, const QString &caption);
// Gives the controls inside the frames the window's own font, set explicitly so that
// they do not inherit the frame's bold caption font.
void plainFontInside(const QList<QGroupBox *> &frames, const QFont &windowFont);

// Binds a window's drive list and folder list to its browser: picking a drive or
// opening a folder asks the browser, and the drive list follows the browser's drive
// (asking for the drives again each time it opens, so a volume mounted since shows).
void connectBrowser(FolderBrowser *browser, DriveList *drives, FolderListView *folders);

} // namespace vantaloop
