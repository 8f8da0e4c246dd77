// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/picture_loader.h"

#include "platform/file_probe.h"
#include "platform/physical_memory.h"

#include <QFutureWatcher>
#include <QtConcurrent>
#include <algorithm>
#include <system_error>
#include <thread>

namespace vantaloop {

namespace {

constexpr qint64 MiB = qint64(1024) * 1024;

} // namespace

qint64 cacheBoundFor(qint64 physicalMemoryBytes)
{
    if (physicalMemoryBytes <= 0)
        return 512 * MiB;
    return std::clamp(physicalMemoryBytes / 8, 128 * MiB, 2048 * MiB);
}

qint64 DecodingPool::defaultCacheBytes()
{
    return cacheBoundFor(platform::physicalMemoryBytes());
}

DecodingPool::DecodeFunction DecodingPool::inProcessDecode()
{
    return [](const QString &path, QSize fitInto, qreal scale, const std::stop_token &stop,
              const std::optional<ShownPlace> &shown) {
        const KeptPart keep =
            shown ? KeptPart([&](QSize whole) { return shownPart(whole, scale, *shown); })
                  : KeptPart();
        return decodePicture(path, fitInto, scale, stop, keep);
    };
}

DecodingPool::DecodingPool(qint64 cacheBytes, QObject *parent, int threads, DecodeFunction decode,
                           std::chrono::milliseconds stopWait)
    : QObject(parent)
    , m_decode(std::move(decode))
    , m_stopWait(stopWait)
    , m_threads(std::make_unique<QThreadPool>())
    , m_cache(int(cacheBytes / 1024))
{
    m_threads->setMaxThreadCount(std::max(2, threads));
}

DecodingPool::~DecodingPool()
{
    // Decodes still running stop and finish into nothing; they hold no reference to us.
    for (Running &running : m_running) {
        running.watcher->disconnect();
        running.stop.request_stop();
    }
    if (!m_threads->waitForDone(int(m_stopWait.count()))) {
        // The threads of a decode that does not stop (its file system does not answer)
        // go when it ends, or with the process; the program's exit does not wait.
        QThreadPool *threads = m_threads.release();
        try {
            std::thread([threads] {
                threads->waitForDone();
                delete threads;
            }).detach();
        } catch (const std::system_error &) {
            // No thread to be had: the threads are left to the process's end.
        }
    }
    for (PictureLoader *loader : std::as_const(m_loaders))
        loader->m_pool = nullptr;
}

DecodingPool::Key DecodingPool::keptUnder(const Key &key) const
{
    // A whole picture serves wherever it is shown.
    if (key.shown && !m_cache.contains(key))
        return key.anywhere();
    return key;
}

const DecodingPool::Entry *DecodingPool::freshEntry(const Key &asked)
{
    const Key key = keptUnder(asked);
    const Entry *entry = m_cache.object(key);
    if (!entry)
        return nullptr;
    if (platform::fileStamp(key.path) == entry->stamp)
        return entry;
    m_cache.remove(key); // changed on disk since: read it again
    return nullptr;
}

bool DecodingPool::waits(const std::optional<Key> &key) const
{
    return key && !m_running.contains(*key) && !m_cache.contains(keptUnder(*key));
}

bool DecodingPool::askedFor(const Key &key) const
{
    return std::any_of(m_loaders.cbegin(), m_loaders.cend(), [&key](const PictureLoader *loader) {
        return loader->m_wanted == key || loader->m_refitWanted == key;
    });
}

void DecodingPool::stopUnasked(bool ahead)
{
    for (auto running = m_running.begin(); running != m_running.end(); ++running) {
        if (askedFor(running.key()))
            running->ahead = false; // a picture decoding ahead that is now asked for
        else if (ahead || !running->ahead)
            running->stop.request_stop();
    }
}

void DecodingPool::schedule()
{
    const int threads = m_threads->maxThreadCount();
    stopUnasked(false);
    bool asked = false;
    for (const PictureLoader *loader : std::as_const(m_loaders)) {
        for (const std::optional<Key> *wanted : {&loader->m_wanted, &loader->m_refitWanted}) {
            if (waits(*wanted) && m_running.size() < threads)
                start(**wanted, false);
            asked = asked || waits(*wanted);
        }
    }
    if (asked) {
        // A picture asked for goes first when a thread comes free, which decoding
        // ahead must not delay.
        stopUnasked(true);
        return;
    }
    // One thread always stays free of decoding ahead, for the next picture asked for.
    // The viewers take turns.
    auto aheadRunning = std::count_if(m_running.cbegin(), m_running.cend(),
                                      [](const Running &running) { return running.ahead; });
    const auto threadFree = [&] {
        return aheadRunning < threads - 1 && m_running.size() < threads;
    };
    for (bool started = true; started && threadFree();) {
        started = false;
        for (PictureLoader *loader : std::as_const(m_loaders)) {
            if (!threadFree())
                break;
            if (const std::optional<Key> key = nextAhead(*loader)) {
                start(*key, true);
                ++aheadRunning;
                started = true;
            }
        }
    }
}

std::optional<DecodingPool::Key> DecodingPool::nextAhead(PictureLoader &loader)
{
    while (!loader.m_ahead.isEmpty()) {
        Key key = loader.m_ahead.takeFirst();
        if (!m_running.contains(key) && !freshEntry(key) && platform::fileStamp(key.path).exists())
            return key;
    }
    return std::nullopt;
}

void DecodingPool::start(const Key &key, bool ahead)
{
    auto *watcher = new QFutureWatcher<Entry>(this);
    const std::stop_token stop = m_running.insert(key, {watcher, ahead, {}})->stop.get_token();
    connect(watcher, &QFutureWatcher<Entry>::finished, this, [this, key, watcher] {
        const Entry entry = watcher->result();
        m_running.remove(key);
        watcher->deleteLater();
        finished(key, entry);
        schedule();
    });
    watcher->setFuture(QtConcurrent::run(m_threads.get(), [decode = m_decode, key, stop] {
        const platform::FileStamp stamp = platform::fileStamp(key.path);
        Entry entry{decode(key.path, key.fit, key.ratio, stop, key.shown), stamp};
        // Set here, while the picture is not shared: later it would cost a copy.
        entry.picture.image.setDevicePixelRatio(key.ratio);
        return entry;
    }));
}

void DecodingPool::finished(const Key &key, const Entry &entry)
{
    // Stopped as no one wanted it; should someone ask for it again meanwhile, the
    // schedule that follows starts it anew.
    if (entry.picture.failure == DecodeFailure::Stopped)
        return;
    // A picture larger than the whole cache is shown but not kept.
    if (entry.picture.ok()) {
        const auto cost = qMax<qsizetype>(
            1, (entry.picture.image.sizeInBytes() + entry.picture.source.size()) / 1024);
        if (cost <= m_cache.maxCost()) {
            const Key kept = entry.picture.part.isNull() ? key.anywhere() : key;
            m_cache.insert(kept, new Entry(entry), cost);
            emit pictureCached(key.path);
        }
    }
    // A loader may go while it is told (its viewer closed by the slot of another).
    const QList<PictureLoader *> loaders = m_loaders;
    for (PictureLoader *loader : loaders) {
        if (m_loaders.contains(loader))
            loader->finished(key, entry.picture);
    }
}

std::optional<DecodedPicture> DecodingPool::cachedPicture(const QString &path,
                                                          const QRect &covering)
{
    // The whole picture at the largest size decoded; a part only when there is no whole,
    // one that holds what is wanted first.
    const auto covers = [&covering](const Entry &entry) {
        return entry.picture.part.isNull() || entry.picture.part.contains(covering);
    };
    const auto better = [&covers](const Entry &entry, const Entry &than) {
        if (covers(entry) != covers(than))
            return covers(entry);
        const bool whole = entry.picture.part.isNull();
        if (whole != than.picture.part.isNull())
            return whole;
        return entry.picture.image.width() > than.picture.image.width();
    };
    const Entry *best = nullptr;
    for (const Key &key : m_cache.keys()) {
        if (key.path != path)
            continue;
        const Entry *entry = freshEntry(key);
        if (entry && (!best || better(*entry, *best)))
            best = entry;
    }
    if (!best)
        return std::nullopt;
    return best->picture;
}

void DecodingPool::waitForIdle()
{
    while (!m_running.isEmpty()) {
        m_running.begin().value().watcher->waitForFinished();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    QCoreApplication::sendPostedEvents();
}

PictureLoader::PictureLoader(DecodingPool *pool, QObject *parent)
    : QObject(parent)
    , m_pool(pool)
{
    m_pool->m_loaders.append(this);
}

PictureLoader::~PictureLoader()
{
    if (m_pool)
        m_pool->m_loaders.removeOne(this);
}

void PictureLoader::request(const QString &path, QSize fitInto, qreal ratio,
                            const std::optional<ShownPlace> &shown)
{
    // Whatever was asked for before is not reported any more, and decoding ahead for
    // the earlier slide is stale: the new slide's neighbours are asked for once it is
    // on screen.
    cancel();
    const Key key{path, fitInto, ratio, shown};
    if (const DecodingPool::Entry *entry = m_pool->freshEntry(key)) {
        emit loaded(path, entry->picture);
        return;
    }
    m_wanted = key;
    m_pool->schedule();
}

void PictureLoader::cancel()
{
    m_wanted.reset();
    m_refitWanted.reset();
    m_ahead.clear();
    if (m_pool)
        m_pool->stopUnasked(false);
}

void PictureLoader::refit(const QString &path, QSize fitInto, qreal ratio,
                          const std::optional<ShownPlace> &shown)
{
    const Key key{path, fitInto, ratio, shown};
    m_refitWanted.reset();
    if (const DecodingPool::Entry *entry = m_pool->freshEntry(key)) {
        emit refitted(path, entry->picture);
        return;
    }
    m_refitWanted = key;
    m_pool->schedule();
}

void PictureLoader::prefetch(const QStringList &paths, QSize fitInto, qreal ratio,
                             const std::optional<ShownPlace> &shown)
{
    if (!m_decodeAhead)
        return;
    m_ahead.clear();
    for (const QString &path : paths)
        m_ahead.append({path, fitInto, ratio, shown});
    m_pool->schedule();
}

void PictureLoader::finished(const Key &key, const DecodedPicture &picture)
{
    if (m_wanted && *m_wanted == key) {
        m_wanted.reset();
        if (picture.ok())
            emit loaded(key.path, picture);
        else
            emit failed(key.path, picture.error);
    } else if (m_refitWanted && *m_refitWanted == key) {
        m_refitWanted.reset();
        if (picture.ok())
            emit refitted(key.path, picture);
    }
}

} // namespace vantaloop
