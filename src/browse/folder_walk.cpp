// SPDX-License-Identifier: GPL-3.0-or-later
#include "browse/folder_walk.h"

#include "platform/name_pattern.h"

#include <QFileInfo>
#include <QFuture>
#include <QHash>
#include <QSet>
#include <QThreadPool>
#include <QtConcurrent>

namespace vantaloop {

namespace {

struct Walk {
    Walk(const FolderVisitor &visitor, const FolderLister &lister)
        : visit(visitor)
        , list(lister)
    {
    }

    const FolderVisitor &visit;
    const FolderLister &list;
    QSet<std::pair<quint64, quint64>> visited;
    QSet<QString> visitedPaths;
    platform::Failures skipped;
    // Listings of folders the walk has yet to enter, made on the pool's threads. Most
    // of a listing's time is the system's (reading the folder, the attributes of each
    // file), which other threads can do meanwhile.
    QThreadPool pool;
    QHash<QString, QFuture<platform::FolderListing>> ahead;

    platform::FolderListing listing(const QString &folder)
    {
        const auto found = ahead.constFind(folder);
        if (found == ahead.cend())
            return list(folder);
        // Run here at once when no thread has taken it yet.
        platform::FolderListing made = found->result();
        ahead.erase(found);
        return made;
    }

    // False when the folder was walked already (reached again through a link).
    bool firstVisit(const QString &folder, const platform::FolderListing &listing)
    {
        if (listing.inode != 0) {
            const auto identity = std::pair(listing.device, listing.inode);
            if (visited.contains(identity))
                return false;
            visited.insert(identity);
            return true;
        }
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (visitedPaths.contains(canonical))
            return false;
        visitedPaths.insert(canonical);
        return true;
    }

    void enter(const QString &folder)
    {
        const platform::FolderListing listed = listing(folder);
        if (!listed.ok) {
            skipped.append({folder, listed.error});
            return;
        }
        if (!firstVisit(folder, listed))
            return;
        QStringList below;
        for (const platform::FolderEntry &sub : listed.folders) {
            if (!sub.hidden)
                below.append(platform::joinPath(folder, sub.name));
        }
        for (const QString &sub : std::as_const(below))
            ahead.insert(sub, QtConcurrent::run(&pool, list, sub));
        for (const QString &sub : std::as_const(below))
            enter(sub);
        visit(folder, listed);
    }
};

} // namespace

platform::Failures walkFolders(const QString &start, const FolderVisitor &visit,
                               const FolderLister &list)
{
    Walk walk(visit, list);
    walk.enter(start);
    return walk.skipped;
}

} // namespace vantaloop
