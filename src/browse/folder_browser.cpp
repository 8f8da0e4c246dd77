// SPDX-License-Identifier: GPL-3.0-or-later
#include "browse/folder_browser.h"

#include "platform/file_names.h"
#include "platform/user_prompts.h"

#include <QDir>

namespace vantaloop {

FolderBrowser::FolderBrowser(const platform::VolumeSource *volumes, platform::UserPrompts *prompts,
                             DriveFolders *driveFolders, bool showHiddenFiles, QObject *parent)
    : QObject(parent)
    , m_volumes(volumes)
    , m_prompts(prompts)
    , m_driveFolders(driveFolders)
    , m_files(showHiddenFiles)
{
    // On each successful change of folder, the file list takes the listing just made and the
    // folder is stored for its drive in the shared DriveFolders. Another window that later picks
    // that drive then shows this folder.
    connect(&m_folders, &FolderListModel::pathChanged, this, [this](const QString &path) {
        m_files.showFolder(path, m_folders.listing());
        m_driveFolders->remember(platform::driveOf(drives(), path), path);
    });
    // The drive is set after this attempt, from whatever folder the list then shows.
    openFolder(platform::currentFolder());
    m_drive = platform::driveOf(drives(), m_folders.path());
}

void FolderBrowser::driveError()
{
    m_prompts->showMessage(tr("Device Error or Drive NOT Ready."), QString(),
                           platform::MessageIcon::None);
    // Back to the drive whose folder is still shown.
    m_drive = platform::driveOf(drives(), m_folders.path());
    emit currentDriveChanged(m_drive);
}

void FolderBrowser::chooseDrive(const QString &root)
{
    // Picking the drive already shown does nothing, so its folder is not read again.
    if (root == m_drive)
        return;
    if (!m_volumes->isReady(root)) {
        driveError();
        return;
    }
    // A remembered folder that has gone since falls back to the root.
    if (!m_folders.setPath(m_driveFolders->folderOf(root)) && !m_folders.setPath(root)) {
        driveError();
        return;
    }
    // m_drive changes only once a folder on the new drive is shown.
    m_drive = root;
    enterShownFolder();
    emit currentDriveChanged(m_drive);
}

bool FolderBrowser::openFolder(const QString &path)
{
    if (m_folders.setPath(path))
        return true;
    m_prompts->showMessage(tr("The folder \"%1\" cannot be read.\n%2")
                               .arg(QDir::toNativeSeparators(path), m_folders.lastError()),
                           QString(), platform::MessageIcon::Exclamation);
    return false;
}

void FolderBrowser::enterShownFolder() const
{
    platform::setCurrentFolder(m_folders.path());
}

} // namespace vantaloop
