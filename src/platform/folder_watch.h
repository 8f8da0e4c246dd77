// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <memory>

namespace vantaloop::platform {

// Says when a file in a watched folder is complete (written and closed, moved in, or
// linked in) and when a folder appears in one, from the system's own change
// notification: nothing runs while nothing changes. Linux reads inotify; Windows
// follows QFileSystemWatcher and takes a new file once its size holds still.
//
// A folder is watched by its path. When the path no longer holds the folder watched
// there (deleted, renamed away, its disk taken out), what happens to that folder is
// no longer told; the nearest folder above the path that still exists is watched
// instead, and once a folder stands at the path again (made anew, renamed or moved
// back, the disk put in again) it is watched and folderReturned says so.
class FolderWatch : public QObject {
    Q_OBJECT

public:
    explicit FolderWatch(QObject *parent = nullptr);
    ~FolderWatch() override;

    // False when the system refuses (the folder is gone or cannot be read, too many
    // watches). Watching a folder twice watches it once.
    bool watch(const QString &folder);
    // Watches nothing any more, waits for no folder to come back, and lets go of what
    // the system holds for it.
    void unwatchAll();
    // The folders watched now (not those waited for).
    int count() const;

signals:
    void fileCompleted(const QString &folder, const QString &name);
    void folderAppeared(const QString &folder, const QString &name);
    // A folder stands at a watched path again and is watched; what it holds was not
    // told (it came with the folder).
    void folderReturned(const QString &folder);
    // More changed at once than the system could queue: some were not told (Linux).
    void changesMissed();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace vantaloop::platform
