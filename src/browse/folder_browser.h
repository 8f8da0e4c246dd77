// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "browse/file_list_model.h"
#include "browse/folder_list_model.h"
#include "platform/volumes.h"

#include <QHash>
#include <QObject>

namespace vantaloop {

namespace platform {
class UserPrompts;
}

// Each drive's current folder. It belongs to the process, not to one window, so
// every window that browses shares one instance: a drive shows the folder that was
// last shown on it, whichever window showed it.
class DriveFolders {
public:
    // The drive's root until a folder on it has been shown.
    QString folderOf(const QString &drive) const { return m_folders.value(drive, drive); }
    void remember(const QString &drive, const QString &folder) { m_folders.insert(drive, folder); }

private:
    QHash<QString, QString> m_folders;
};

// The drive, folder and file lists of one window that browses: picking a drive shows
// its current folder, a drive that is not ready is reported and the drive of the shown
// folder comes back, and the file list follows the folder list.
class FolderBrowser : public QObject {
    Q_OBJECT

public:
    // The file list shows hidden and system files only when showHiddenFiles is set.
    FolderBrowser(const platform::VolumeSource *volumes, platform::UserPrompts *prompts,
                  DriveFolders *driveFolders, bool showHiddenFiles, QObject *parent = nullptr);

    FolderListModel *folders() { return &m_folders; }
    const FolderListModel *folders() const { return &m_folders; }
    FileListModel *files() { return &m_files; }
    const FileListModel *files() const { return &m_files; }

    QList<platform::Drive> drives() const { return m_volumes->drives(); }
    QString currentDrive() const { return m_drive; }

    // The user (or code) picked a drive: its current folder is shown and becomes the
    // process's current folder. A drive that is not ready is reported and the drive of
    // the shown folder comes back.
    void chooseDrive(const QString &root);
    // Shows a folder; a folder that cannot be read is reported and nothing changes.
    bool openFolder(const QString &path);
    // Makes the shown folder the process's current folder, so the next file dialog
    // starts where the user worked last.
    void enterShownFolder() const;

signals:
    // The drive list is to show this drive.
    void currentDriveChanged(const QString &root);

private:
    void driveError();

    const platform::VolumeSource *m_volumes;
    platform::UserPrompts *m_prompts;
    DriveFolders *m_driveFolders;
    FolderListModel m_folders;
    FileListModel m_files;
    QString m_drive;
};

} // namespace vantaloop
