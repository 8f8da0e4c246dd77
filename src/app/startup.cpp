// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace vantaloop {

namespace {

// Relative to the program's folder when installed; set by the build from the install
// layout (bin and share/vantaloop by default).
const QString installedDataFromBin = QStringLiteral(VANTALOOP_DATA_FROM_BIN);

QString existingFolder(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir() ? QDir::cleanPath(path) : QString();
}

// A folder that is there, or could be made: its nearest existing ancestor is a folder
// that can be written.
bool canBeMade(const QString &path)
{
    QFileInfo folder(QDir::cleanPath(path));
    if (folder.exists())
        return folder.isDir();
    while (!folder.exists()) {
        const QFileInfo parent(folder.absolutePath());
        if (parent.absoluteFilePath() == folder.absoluteFilePath())
            return false;
        folder = parent;
    }
    return folder.isDir() && folder.isWritable();
}

} // namespace

QRect mainWindowGeometry(QSize screen)
{
    const int width = screen.width() >= 800 ? 800 : screen.width();
    const int height = screen.height() >= 600 ? 600 : screen.height();
    return {(screen.width() - width) / 2, (screen.height() - height) / 2, width, height};
}

bool isInstalled(const QString &appFolder)
{
    return QFileInfo(QDir(appFolder).filePath(installedDataFromBin)).isDir();
}

QString dataFolderFor(const QString &appFolder)
{
    if (!isInstalled(appFolder))
        return appFolder;
    return QDir::toNativeSeparators(
        QDir::cleanPath(QDir(appFolder).filePath(installedDataFromBin)));
}

UserFolders UserFolders::ofThisUser()
{
    return {QDir::homePath(), QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)};
}

StartFolders startFoldersFor(const QString &appFolder, const UserFolders &user)
{
    if (!isInstalled(appFolder)) {
        if (QFileInfo(appFolder).isWritable())
            return {appFolder, appFolder};
        const QString documents = existingFolder(user.documents);
        return {appFolder, documents.isEmpty() ? user.home : documents};
    }
    QString pictures = existingFolder(user.pictures);
    if (pictures.isEmpty())
        pictures = user.home;
    // The documents folder is made when the untitled list is first saved there, not
    // at start; the home folder stands in where it could not be made.
    QString work = user.documents;
    if (work.isEmpty() || !canBeMade(work))
        work = user.home;
    return {QDir::toNativeSeparators(pictures), QDir::toNativeSeparators(QDir::cleanPath(work))};
}

} // namespace vantaloop
