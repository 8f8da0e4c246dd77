// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/folder_watch.h"
#include "setup/file_source.h"

#include <QHash>
#include <QObject>

namespace vantaloop {

class PlaybackController;
class SlideListModel;

namespace platform {
class UserPrompts;
}

// The live folder: while it is on, a picture that appears in a folder the list's
// entries came from joins the list in its sorted place, and a running show reaches it.
// A folder added recursively brings the folders below it, also those made later; a
// list opened from a file brings the folders of its entries. Only a file of the types
// its folder's entries were gathered by joins, once it is complete. A folder is
// watched by its path: deleted or renamed away, it is no longer watched; when a folder
// stands at the path again, it is watched again and its pictures join as newcomers.
class LiveFolders : public QObject {
    Q_OBJECT

public:
    // A file's arrival time comes from the kernel's coarse clock, up to a tick behind
    // the program's: a file that arrived this much before a watch began counts as new.
    static constexpr qint64 ArrivalSlackNs = 100'000'000;

    LiveFolders(SlideListModel *list, PlaybackController *playback, platform::UserPrompts *prompts,
                QObject *parent = nullptr);

    void setOn(bool on);
    bool isOn() const { return m_on; }

    // Where entries came from (Add, a drop, the command line). Remembered whether or
    // not the folders are watched now, until the list is replaced or cleared.
    void cameFrom(const QList<FileSource::Origin> &origins);

    // The folders watched now.
    int watchedCount() const { return m_watch.count(); }

signals:
    // A picture joined the list (the document counts as changed, as after Add).
    void entryJoined(const QString &path);

private:
    void listReplaced();
    void watchOrigin(const FileSource::Origin &origin);
    void watchFolder(const QString &folder, bool recursive, const QString &pattern);
    void fileCompleted(const QString &folder, const QString &name);
    void folderAppeared(const QString &folder, const QString &name);
    void folderReturned(const QString &folder);
    // Changes went untold: each watched folder is read again, and the pictures that
    // arrived since it was watched, and the folders, join as if told.
    void catchUp();
    bool join(const QString &path);

    struct Watched {
        bool recursive = false;
        QString pattern;    // ";" between the patterns of every origin that reaches it
        qint64 sinceNs = 0; // when it began to be watched (platform::arrivedNs's clock)
    };
    // The pictures in top, and when as is recursive in the folders below it (watched
    // from now on), join as newcomers.
    void arrived(const QString &top, const Watched &as);

    SlideListModel *m_list;
    PlaybackController *m_playback;
    platform::UserPrompts *m_prompts;
    platform::FolderWatch m_watch;
    bool m_on = false;
    bool m_fullSaid = false;
    QList<FileSource::Origin> m_origins;
    QHash<QString, Watched> m_watched;
};

} // namespace vantaloop
