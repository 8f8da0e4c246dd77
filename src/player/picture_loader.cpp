// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/picture_loader.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent>

namespace vantaloop {

namespace {

// The file's modification time and size, taken when a decode starts; freshEntry compares them with
// the file now to tell whether a cached picture is stale.
struct Stamp {
    QDateTime modified;
    qint64 size = -1;
};

// A missing file gets size -1, so the entry of a file that has since gone never matches again.
Stamp stampOf(const QString &path)
{
    const QFileInfo info(path);
    return {info.lastModified(), info.exists() ? info.size() : -1};
}

} // namespace

// QCache counts cost in an int, so the budget is kept in KiB: the default 512 MiB becomes 524288.
PictureLoader::PictureLoader(qint64 cacheBytes, QObject *parent)
    : QObject(parent)
    , m_cache(int(cacheBytes / 1024))
{
}

PictureLoader::~PictureLoader()
{
    // Decodes still running finish into nothing; they hold no reference to us.
    for (QFutureWatcher<Entry> *watcher : std::as_const(m_running))
        watcher->disconnect();
    // Blocks until every worker lambda has returned, so no decode is still running while the
    // members are torn down.
    m_pool.waitForDone();
}

// A cache hit counts only while the file's time and size match those taken at decode; otherwise
// the entry is dropped and the caller sees a miss.
const PictureLoader::Entry *PictureLoader::freshEntry(const Key &key)
{
    const Entry *entry = m_cache.object(key);
    if (!entry)
        return nullptr;
    const Stamp now = stampOf(key.path);
    if (now.modified == entry->modified && now.size == entry->size)
        return entry;
    m_cache.remove(key); // changed on disk since: read it again
    return nullptr;
}

// A key already being decoded is not started twice; null means either a decode was just started or
// one is still under way.
const PictureLoader::Entry *PictureLoader::fetch(const Key &key)
{
    if (const Entry *entry = freshEntry(key))
        return entry;
    if (!m_running.contains(key))
        start(key);
    return nullptr;
}

void PictureLoader::request(const QString &path, QSize fitInto)
{
    cancel(); // whatever was asked for before is not reported any more
    const Key key{path, fitInto};
    // The fit size is part of the key, so the same path at another fit is a separate entry and a
    // separate decode.
    if (const Entry *entry = fetch(key))
        emit loaded(path, entry->picture);
    else
        m_wanted = key;
}

// Decodes under way still finish and fill the cache; only their reports are dropped.
void PictureLoader::cancel()
{
    m_wanted.reset();
    m_refitWanted.reset();
}

void PictureLoader::refit(const QString &path, QSize fitInto)
{
    const Key key{path, fitInto};
    // Only an earlier refit is forgotten; m_wanted stays, so a pending load is still reported.
    m_refitWanted.reset();
    if (const Entry *entry = fetch(key))
        emit refitted(path, entry->picture);
    else
        m_refitWanted = key;
}

void PictureLoader::prefetch(const QStringList &paths, QSize fitInto)
{
    if (!m_decodeAhead)
        return;
    // The results are only cached, unless request or refit later asks for the same key while it
    // still runs.
    for (const QString &path : paths) {
        if (QFileInfo::exists(path))
            fetch({path, fitInto});
    }
}

void PictureLoader::start(const Key &key)
{
    auto *watcher = new QFutureWatcher<Entry>(this);
    m_running.insert(key, watcher);
    // Runs on the loader's thread; the key leaves m_running before finished, so a later fetch of
    // it can start a new decode.
    connect(watcher, &QFutureWatcher<Entry>::finished, this, [this, key, watcher] {
        const Entry entry = watcher->result();
        m_running.remove(key);
        watcher->deleteLater();
        finished(key, entry);
    });
    const QString path = key.path;
    const QSize fit = key.fit;
    // The worker gets copies of path and fit and touches no member of the loader.
    watcher->setFuture(QtConcurrent::run(&m_pool, [path, fit] {
        // The stamp is taken before decoding: a file rewritten during the decode keeps an older
        // stamp, so freshEntry drops the entry and reads it again.
        const Stamp stamp = stampOf(path);
        return Entry{decodePicture(path, fit), stamp.modified, stamp.size};
    }));
}

void PictureLoader::finished(const Key &key, const Entry &entry)
{
    if (entry.picture.ok()) {
        // Cost in KiB, at least 1: a 6000×4000 ARGB32 picture is 96,000,000 bytes, cost 93750; a
        // picture costing more than the whole cache is not kept.
        const auto cost = qMax<qsizetype>(1, entry.picture.image.sizeInBytes() / 1024);
        if (cost <= m_cache.maxCost())
            m_cache.insert(key, new Entry(entry), cost);
    }
    // A request outranks a refit; a failed refit is dropped without a signal.
    if (m_wanted && *m_wanted == key) {
        m_wanted.reset();
        if (entry.picture.ok())
            emit loaded(key.path, entry.picture);
        else
            emit failed(key.path, entry.picture.error);
    } else if (m_refitWanted && *m_refitWanted == key) {
        m_refitWanted.reset();
        if (entry.picture.ok())
            emit refitted(key.path, entry.picture);
    }
}

void PictureLoader::waitForIdle()
{
    while (!m_running.isEmpty()) {
        // Waiting alone does not run the finished lambda; delivering the posted events does, and
        // that removes the key so the loop ends.
        m_running.begin().value()->waitForFinished();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    QCoreApplication::sendPostedEvents();
}

} // namespace vantaloop
