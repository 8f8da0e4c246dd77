// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imaging/picture_decoder.h"
#include "picture/shown_part.h"
#include "platform/file_probe.h"

#include <QCache>
#include <QFutureWatcher>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSize>
#include <QThread>
#include <QThreadPool>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace vantaloop {

// The decoded-picture cache's bound on a machine with this much physical memory: an
// eighth of it, at least 128 MiB and at most 2 GiB; 512 MiB when the size is unknown
// (0 or less). 128 MiB still holds one 24-megapixel picture; beyond 2 GiB more
// pictures decoded ahead would not make the show any quicker.
qint64 cacheBoundFor(qint64 physicalMemoryBytes);

class PictureLoader;

// The process's decoding: the worker threads and the cache of decoded pictures,
// bounded by memory, shared by every window that shows pictures (one bound and one
// pool, however many viewers). Each viewer asks through a PictureLoader of its own.
//
// Work that has not started waits in the loaders' queues: the pictures asked for
// first, decoding ahead only while nothing asked for waits, and never on the last
// free thread, so a picture asked for starts at once unless every thread is busy
// with pictures asked for earlier. A decode under way is stopped once no viewer asks
// for its picture any more (the user stepped past it), and a decode ahead once a
// picture asked for waits for its thread; a decode that ends goes to the cache.
class DecodingPool : public QObject {
    Q_OBJECT

public:
    // decodePicture's work: the path, the size to fit into, the screen's device pixel
    // ratio, the request to stop and, at its own size, where the picture is shown (only
    // the part seen there is kept). A plain value rather than a KeptPart, so the decode
    // can be done in another process (sandbox::DecoderHelpers).
    using DecodeFunction = std::function<DecodedPicture(const QString &path, QSize fitInto,
                                                        qreal scale, const std::stop_token &stop,
                                                        const std::optional<ShownPlace> &shown)>;

    // The bound for this machine's physical memory (cacheBoundFor).
    static qint64 defaultCacheBytes();
    // decodePicture, in this process.
    static DecodeFunction inProcessDecode();

    // How long the pool's end waits for the decodes under way once they are asked to
    // stop: a decode stops at its next step, but one held by its file system (a share
    // out of reach) or in a library that cannot be stopped may not.
    static constexpr std::chrono::milliseconds StopWait{5000};

    // threads below 2 are taken as 2: one for decoding ahead, one kept for the
    // picture asked for. decode: decodePicture in this process (inProcessDecode), the
    // decoding helpers, or a stand-in in tests; stopWait stands in for StopWait in tests.
    explicit DecodingPool(qint64 cacheBytes = defaultCacheBytes(), QObject *parent = nullptr,
                          int threads = QThread::idealThreadCount(),
                          DecodeFunction decode = inProcessDecode(),
                          std::chrono::milliseconds stopWait = StopWait);
    // Asks the decodes under way to stop and waits for them up to stopWait; those still
    // running then are left to end on their own (the program's end does not wait for
    // them), and their threads with them.
    ~DecodingPool() override;

    qint64 cachedBytes() const { return qint64(m_cache.totalCost()) * 1024; }
    qint64 cacheLimit() const { return qint64(m_cache.maxCost()) * 1024; }
    // Waits for every decode under way and queued (tests and benchmarks).
    void waitForIdle();

    // A picture of path already decoded, at whatever size it was asked for (the largest
    // when several), while its file is unchanged; none otherwise. The whole picture when
    // there is one, else the part of it a window showed (DecodedPicture::part), one that
    // holds covering (in the picture's own pixels) before one that does not. Never
    // starts a decode: a view that only looks on (the presenter's) waits for
    // pictureCached instead.
    std::optional<DecodedPicture> cachedPicture(const QString &path, const QRect &covering = {});

signals:
    // A decode of path ended and its picture is in the cache.
    void pictureCached(const QString &path);

private:
    friend class PictureLoader;

    struct Key {
        QString path;
        QSize fit;
        qreal ratio = 1;
        // At its own size, where the picture will be shown: only the part seen there
        // is decoded and kept.
        std::optional<ShownPlace> shown;
        // The same picture wherever it is shown: the key of a whole picture.
        Key anywhere() const { return {path, fit, ratio, std::nullopt}; }
        friend bool operator==(const Key &, const Key &) = default;
        friend size_t qHash(const Key &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.path, key.fit.width(), key.fit.height(), key.ratio,
                              key.shown ? qHash(*key.shown) : 0);
        }
    };
    struct Entry {
        DecodedPicture picture;
        platform::FileStamp stamp;
    };
    struct Running {
        QFutureWatcher<Entry> *watcher = nullptr;
        bool ahead = false; // decoding ahead: no viewer has asked for it (yet)
        std::stop_source stop;
    };

    // Whether a viewer asks for key now (not only ahead).
    bool askedFor(const Key &key) const;
    // Stops the decodes no viewer asks for; with ahead, decoding ahead too.
    void stopUnasked(bool ahead);

    // The key a picture asked for under key is cached under: a whole picture (one that
    // needed no part kept) under the key without the place.
    Key keptUnder(const Key &key) const;
    // The cached picture for key, while its file is unchanged on disk.
    const Entry *freshEntry(const Key &asked);
    // A key asked for that is neither cached nor decoding.
    bool waits(const std::optional<Key> &key) const;
    // Starts queued work on the free threads, the pictures asked for first.
    void schedule();
    // The next picture loader asks to decode ahead that is neither decoding nor cached,
    // and whose file is there.
    std::optional<Key> nextAhead(PictureLoader &loader);
    void start(const Key &key, bool ahead);
    void finished(const Key &key, const Entry &entry);

    DecodeFunction m_decode;
    std::chrono::milliseconds m_stopWait;
    // The pool's own workers, joined when it goes (up to m_stopWait).
    std::unique_ptr<QThreadPool> m_threads;
    QCache<Key, Entry> m_cache;
    QHash<Key, Running> m_running;
    QList<PictureLoader *> m_loaders;
};

// One viewer's requests to the process's DecodingPool. Results arrive on the UI
// thread; only the picture asked for last is reported, so a result the user has
// stepped past is dropped. Waiting work the user has stepped past is dropped too.
class PictureLoader : public QObject {
    Q_OBJECT

public:
    explicit PictureLoader(DecodingPool *pool, QObject *parent = nullptr);
    ~PictureLoader() override;

    // Asks for a picture fitted into fitInto (invalid: its own size), in pixels. The
    // picture comes with the screen's device pixel ratio set, as it is drawn. A
    // picture in the cache, unchanged on disk, is reported before this returns. At its
    // own size, shown says where the picture will be shown, and only the part seen
    // there comes (DecodedPicture::part); none: the whole picture.
    void request(const QString &path, QSize fitInto, qreal ratio = 1,
                 const std::optional<ShownPlace> &shown = {});
    // Forgets the picture asked for (its result will not be reported) and the
    // decoding ahead not yet started.
    void cancel();
    // Asks for the picture on screen again at another size; reported by refitted, so
    // it counts as no new picture.
    void refit(const QString &path, QSize fitInto, qreal ratio = 1,
               const std::optional<ShownPlace> &shown = {});
    // Decodes pictures ahead into the cache, in this order, in place of any asked
    // ahead earlier and not yet started; files that have gone are skipped.
    void prefetch(const QStringList &paths, QSize fitInto, qreal ratio = 1,
                  const std::optional<ShownPlace> &shown = {});
    void setDecodeAhead(bool on) { m_decodeAhead = on; }

    DecodingPool *pool() const { return m_pool; }

signals:
    void loaded(const QString &path, const vantaloop::DecodedPicture &picture);
    void failed(const QString &path, const QString &error);
    void refitted(const QString &path, const vantaloop::DecodedPicture &picture);

private:
    friend class DecodingPool;
    using Key = DecodingPool::Key;

    // A decode the pool finished: reported when it is the picture asked for.
    void finished(const Key &key, const DecodedPicture &picture);

    DecodingPool *m_pool;
    std::optional<Key> m_wanted;
    std::optional<Key> m_refitWanted;
    QList<Key> m_ahead; // decoding ahead not yet started, in order
    bool m_decodeAhead = true;
};

} // namespace vantaloop

Q_DECLARE_METATYPE(vantaloop::DecodedPicture)
