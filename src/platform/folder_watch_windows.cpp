// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_probe.h"
#include "platform/folder_listing.h"
#include "platform/folder_watch.h"
#include "platform/name_pattern.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHash>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace vantaloop::platform {

namespace {

// How long a new file's size must hold still before it counts as written.
constexpr int SettleMilliseconds = 1000;

} // namespace

struct FolderWatch::Private {
    explicit Private(FolderWatch *watch)
        : q(watch)
    {
    }

    FolderWatch *q;
    QFileSystemWatcher watcher;
    QHash<QString, QSet<QString>> known; // each folder's names, files and folders
    struct Pending {
        QString folder;
        QString name;
        qint64 size = -1;
    };
    QList<Pending> pending;
    // Runs only while a new file waits for its size to hold still.
    QTimer *settle = nullptr;
    // Watched paths whose folder went, until one stands there again, and the nearest
    // existing folder above each, watched for its return.
    QSet<QString> waiting;
    QSet<QString> anchors;

    void folderChanged(const QString &folder);
    void takeBackReturned();
};

namespace {

QSet<QString> namesIn(const QString &folder)
{
    QSet<QString> names;
    const FolderListing listing = listFolderNames(folder);
    for (const FolderEntry &entry : listing.files)
        names.insert(entry.name);
    for (const FolderEntry &entry : listing.folders)
        names.insert(entry.name);
    return names;
}

} // namespace

void FolderWatch::Private::folderChanged(const QString &folder)
{
    if (anchors.contains(folder))
        takeBackReturned();
    if (!known.contains(folder))
        return;
    if (!QFileInfo(folder).isDir()) {
        // The path no longer holds a folder (deleted, renamed away): waited for.
        known.remove(folder);
        watcher.removePath(folder);
        waiting.insert(folder);
        takeBackReturned();
        return;
    }
    QSet<QString> &names = known[folder];
    const FolderListing listing = listFolderNames(folder);
    QSet<QString> now;
    for (const FolderEntry &entry : listing.folders) {
        now.insert(entry.name);
        if (!names.contains(entry.name))
            emit q->folderAppeared(folder, entry.name);
    }
    for (const FolderEntry &entry : listing.files) {
        now.insert(entry.name);
        if (!names.contains(entry.name))
            pending.append({folder, entry.name, fileStamp(joinPath(folder, entry.name)).size});
    }
    names = now;
    if (!pending.isEmpty() && !settle->isActive())
        settle->start();
}

void FolderWatch::Private::takeBackReturned()
{
    QStringList back;
    for (const QString &path : std::as_const(waiting)) {
        if (QFileInfo(path).isDir())
            back.append(path);
    }
    // Parents first: watching a folder that came back may take back those below it.
    std::sort(back.begin(), back.end());
    for (const QString &path : std::as_const(back)) {
        waiting.remove(path);
        if (q->watch(path))
            emit q->folderReturned(path);
    }
    // The nearest existing folder above each path still waited for is watched.
    QSet<QString> wanted;
    for (const QString &path : std::as_const(waiting)) {
        QString above = QFileInfo(path).absolutePath();
        while (!QFileInfo(above).isDir()) {
            const QString higher = QFileInfo(above).absolutePath();
            if (higher == above)
                break;
            above = higher;
        }
        // As the watcher names it back, and as the watched paths are named.
        if (QFileInfo(above).isDir())
            wanted.insert(QDir::toNativeSeparators(above));
    }
    for (const QString &anchor : anchors - wanted) {
        if (!known.contains(anchor))
            watcher.removePath(anchor);
    }
    for (const QString &anchor : wanted - anchors) {
        if (!known.contains(anchor))
            watcher.addPath(anchor);
    }
    anchors = wanted;
}

FolderWatch::FolderWatch(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>(this))
{
    d->settle = new QTimer(this);
    d->settle->setSingleShot(true);
    d->settle->setInterval(SettleMilliseconds);
    connect(&d->watcher, &QFileSystemWatcher::directoryChanged, this,
            [this](const QString &folder) { d->folderChanged(folder); });
    connect(d->settle, &QTimer::timeout, this, [this] {
        QList<Private::Pending> waiting;
        for (Private::Pending &file : std::exchange(d->pending, {})) {
            const qint64 size = fileStamp(joinPath(file.folder, file.name)).size;
            if (size < 0)
                continue;
            if (size == file.size) {
                emit fileCompleted(file.folder, file.name);
            } else {
                file.size = size;
                waiting.append(file);
            }
        }
        d->pending += waiting;
        if (!d->pending.isEmpty())
            d->settle->start();
    });
}

FolderWatch::~FolderWatch() = default;

bool FolderWatch::watch(const QString &folder)
{
    if (d->known.contains(folder))
        return true;
    // A path that is an anchor is in the watcher already.
    if (!d->anchors.contains(folder) && !d->watcher.addPath(folder))
        return false;
    d->waiting.remove(folder);
    d->known.insert(folder, namesIn(folder));
    return true;
}

void FolderWatch::unwatchAll()
{
    if (!d->known.isEmpty())
        d->watcher.removePaths(d->known.keys());
    d->known.clear();
    if (!d->anchors.isEmpty())
        d->watcher.removePaths(d->anchors.values());
    d->anchors.clear();
    d->waiting.clear();
    d->pending.clear();
    d->settle->stop();
}

int FolderWatch::count() const
{
    return int(d->known.size());
}

} // namespace vantaloop::platform
