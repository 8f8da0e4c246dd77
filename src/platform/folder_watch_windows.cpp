// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_probe.h"
#include "platform/folder_listing.h"
#include "platform/folder_watch.h"
#include "platform/name_pattern.h"

#include <QFileSystemWatcher>
#include <QHash>
#include <QSet>
#include <QTimer>
#include <utility>

namespace vantaloop::platform {

namespace {

// How long a new file's size must hold still before it counts as written.
constexpr int SettleMilliseconds = 1000;

} // namespace

struct FolderWatch::Private {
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

FolderWatch::FolderWatch(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    d->settle = new QTimer(this);
    d->settle->setSingleShot(true);
    d->settle->setInterval(SettleMilliseconds);
    connect(&d->watcher, &QFileSystemWatcher::directoryChanged, this,
            [this](const QString &folder) {
                QSet<QString> &known = d->known[folder];
                const FolderListing listing = listFolderNames(folder);
                QSet<QString> now;
                for (const FolderEntry &entry : listing.folders) {
                    now.insert(entry.name);
                    if (!known.contains(entry.name))
                        emit folderAppeared(folder, entry.name);
                }
                for (const FolderEntry &entry : listing.files) {
                    now.insert(entry.name);
                    if (!known.contains(entry.name))
                        d->pending.append(
                            {folder, entry.name, fileStamp(joinPath(folder, entry.name)).size});
                }
                known = now;
                if (!d->pending.isEmpty() && !d->settle->isActive())
                    d->settle->start();
            });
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
    if (!d->watcher.addPath(folder))
        return false;
    d->known.insert(folder, namesIn(folder));
    return true;
}

void FolderWatch::unwatchAll()
{
    if (!d->known.isEmpty())
        d->watcher.removePaths(d->known.keys());
    d->known.clear();
    d->pending.clear();
    d->settle->stop();
}

int FolderWatch::count() const
{
    return int(d->known.size());
}

} // namespace vantaloop::platform
