// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/picture_loader.h"
#include "support/test_support.h"

#include <QFile>
#include <QMutex>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QWaitCondition>
#include <chrono>
#include <condition_variable>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

using namespace vantaloop;

namespace {

constexpr qint64 MiB = qint64(1024) * 1024;

// Stands in for the decoder: records which pictures start decoding, in order, and
// holds each one until the test lets it finish or the pool stops it.
class DecodeGate {
public:
    DecodingPool::DecodeFunction decoder(const std::shared_ptr<DecodeGate> &self)
    {
        return [self](const QString &path, QSize fit, qreal scale, const std::stop_token &stop,
                      const std::optional<ShownPlace> &shown) {
            const QString name = QFileInfo(path).fileName();
            const std::stop_callback wake(stop, [self] {
                QMutexLocker lock(&self->m_mutex);
                self->m_changed.wakeAll();
            });
            QMutexLocker lock(&self->m_mutex);
            self->m_started.append(name);
            while (!self->m_all && !self->m_released.contains(name) && !stop.stop_requested())
                self->m_changed.wait(&self->m_mutex);
            if (stop.stop_requested()) {
                self->m_stopped.append(name);
                return decodeFailed(DecodeFailure::Stopped);
            }
            lock.unlock();
            return DecodingPool::inProcessDecode()(path, fit, scale, stop, shown);
        };
    }
    QStringList started()
    {
        QMutexLocker lock(&m_mutex);
        return m_started;
    }
    // The pictures stopped while the gate held them, in order.
    QStringList stopped()
    {
        QMutexLocker lock(&m_mutex);
        return m_stopped;
    }
    // The order decodes started in; the first two start together on the two threads,
    // in either order.
    QStringList startOrder()
    {
        QStringList order = started();
        if (order.size() >= 2 && order[1] < order[0])
            order.swapItemsAt(0, 1);
        return order;
    }
    // Waits, handling the loader's events meanwhile, until n decodes have started.
    bool waitStarted(qsizetype n)
    {
        return QTest::qWaitFor([&] { return started().size() >= n; }, 10000);
    }
    void release(const QString &name)
    {
        QMutexLocker lock(&m_mutex);
        m_released.insert(name);
        m_changed.wakeAll();
    }
    void releaseAll()
    {
        QMutexLocker lock(&m_mutex);
        m_all = true;
        m_changed.wakeAll();
    }

private:
    QMutex m_mutex;
    QWaitCondition m_changed;
    QStringList m_started;
    QStringList m_stopped;
    QSet<QString> m_released;
    bool m_all = false;
};

// Pictures of the given names in a folder of their own, and a pool of two threads
// whose decodes the gate holds; everything held is let go at the end.
struct HeldPool {
    explicit HeldPool(std::initializer_list<const char *> names)
    {
        for (const char *name : names)
            paths.append(testing::writePicture(dir, QString::fromLatin1(name), QSize(40, 30)));
    }
    ~HeldPool() { gate->releaseAll(); }
    HeldPool(const HeldPool &) = delete;
    HeldPool &operator=(const HeldPool &) = delete;

    QTemporaryDir dir;
    QStringList paths;
    std::shared_ptr<DecodeGate> gate = std::make_shared<DecodeGate>();
    DecodingPool pool{64 * MiB, nullptr, 2, gate->decoder(gate)};
};

} // namespace

class PictureLoaderTest : public QObject {
    Q_OBJECT

private slots:
    void loadsOffTheUiThreadThenAtOnceFromTheCache()
    {
        QTemporaryDir dir;
        const QString path = testing::writePicture(dir, "a.bmp", QSize(40, 30));
        DecodingPool pool;
        PictureLoader loader(&pool);
        QSignalSpy loaded(&loader, &PictureLoader::loaded);
        loader.request(path, {});
        QVERIFY(loaded.isEmpty()); // decoding has only started
        QVERIFY(loaded.wait(10000));
        QCOMPARE(loaded.first().at(1).value<DecodedPicture>().image.size(), QSize(40, 30));
        loader.request(path, {});
        QCOMPARE(loaded.size(), 2); // from the cache, before request returned
    }

    void aFileChangedOnDiskIsReadAgain()
    {
        QTemporaryDir dir;
        const QString path = testing::writePicture(dir, "a.bmp", QSize(40, 30));
        DecodingPool pool;
        PictureLoader loader(&pool);
        QSignalSpy loaded(&loader, &PictureLoader::loaded);
        loader.request(path, {});
        QVERIFY(loaded.wait(10000));
        testing::writePicture(dir, "a.bmp", QSize(50, 30));
        loader.request(path, {});
        QCOMPARE(loaded.size(), 1);
        QVERIFY(loaded.wait(10000));
        QCOMPARE(loaded.last().at(1).value<DecodedPicture>().image.size(), QSize(50, 30));
    }

    void decodedAheadIsReadyWhenAskedFor()
    {
        QTemporaryDir dir;
        const QString next = testing::writePicture(dir, "next.bmp", QSize(40, 30));
        DecodingPool pool;
        PictureLoader loader(&pool);
        QSignalSpy loaded(&loader, &PictureLoader::loaded);
        loader.prefetch({next, dir.filePath(QStringLiteral("gone.bmp"))}, QSize(20, 20));
        pool.waitForIdle();
        QVERIFY(loaded.isEmpty()); // nobody asked yet
        QVERIFY(pool.cachedBytes() > 0);
        loader.request(next, QSize(20, 20));
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(loaded.first().at(1).value<DecodedPicture>().image.size(), QSize(20, 15));
    }

    void decodingAheadCanBeSwitchedOff()
    {
        QTemporaryDir dir;
        const QString next = testing::writePicture(dir, "next.bmp", QSize(40, 30));
        DecodingPool pool;
        PictureLoader loader(&pool);
        loader.setDecodeAhead(false);
        loader.prefetch({next}, {});
        pool.waitForIdle();
        QCOMPARE(pool.cachedBytes(), 0);
    }

    void theCacheStaysWithinItsBound()
    {
        QTemporaryDir dir;
        DecodingPool pool(qint64(64) * 1024);
        PictureLoader loader(&pool);
        QStringList paths;
        for (int i = 0; i < 6; ++i)
            paths.append(
                testing::writePicture(dir, QStringLiteral("%1.bmp").arg(i), QSize(64, 64)));
        loader.prefetch(paths, {});
        pool.waitForIdle();
        QVERIFY(pool.cachedBytes() > 0);
        QVERIFY(pool.cachedBytes() <= pool.cacheLimit());
    }

    void onlyTheLastRequestIsReported()
    {
        QTemporaryDir dir;
        const QString first = testing::writePicture(dir, "first.bmp", QSize(40, 30));
        const QString second = testing::writePicture(dir, "second.bmp", QSize(50, 30));
        DecodingPool pool;
        PictureLoader loader(&pool);
        QSignalSpy loaded(&loader, &PictureLoader::loaded);
        loader.request(first, {});
        loader.request(second, {});
        pool.waitForIdle();
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(loaded.first().first().toString(), second);
    }

    // Two viewers share the process's pool: what one decoded ahead the other gets from
    // the cache at once, and neither one's request takes the other's result.
    void viewersShareOnePool()
    {
        QTemporaryDir dir;
        const QString shared = testing::writePicture(dir, "shared.bmp", QSize(40, 30));
        const QString own = testing::writePicture(dir, "own.bmp", QSize(50, 30));
        DecodingPool pool;
        PictureLoader show(&pool);
        PictureLoader demo(&pool);
        QSignalSpy shown(&show, &PictureLoader::loaded);
        QSignalSpy demoShown(&demo, &PictureLoader::loaded);

        show.prefetch({shared}, {});
        pool.waitForIdle();
        const qint64 cached = pool.cachedBytes();
        QVERIFY(cached > 0);
        demo.request(shared, {});
        QCOMPARE(demoShown.size(), 1); // from the cache, before request returned
        QCOMPARE(pool.cachedBytes(), cached);

        show.request(own, {});
        demo.request(shared, {});
        pool.waitForIdle();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().first().toString(), own);
        QCOMPARE(demoShown.size(), 2);
    }

    // A picture that fits the screens whole serves wherever it is shown, and any viewer
    // of its size; one larger than the screens is decoded for each place, its part
    // alone. The presenter's look at the cache takes the whole picture over a part, and
    // of the parts one that holds what it wants.
    void aWholePictureServesEveryPlace()
    {
        QTemporaryDir dir;
        const QString small = testing::writePicture(dir, "small.bmp", QSize(40, 30));
        const QString large = testing::writePicture(dir, "large.bmp", QSize(400, 300));
        const QRect screen(0, 0, 200, 100);
        const ShownPlace centre = ShownPlace::on(screen, platform::ScreenPlace::Center);
        const ShownPlace corner = ShownPlace::on(screen, platform::ScreenPlace::TopLeft);
        DecodingPool pool;
        PictureLoader show(&pool);
        PictureLoader demo(&pool);
        QSignalSpy shown(&show, &PictureLoader::loaded);
        QSignalSpy demoShown(&demo, &PictureLoader::loaded);

        show.request(small, {}, 1, centre);
        QVERIFY(shown.wait(10000));
        show.request(small, {}, 1, corner);
        demo.request(small, {});
        QCOMPARE(shown.size(), 2); // from the cache, before request returned
        QCOMPARE(demoShown.size(), 1);

        show.request(large, {}, 1, centre);
        QVERIFY(shown.wait(10000));
        QCOMPARE(shown.last().at(1).value<DecodedPicture>().part, QRect(100, 100, 200, 100));
        QCOMPARE(pool.cachedPicture(large)->part, QRect(100, 100, 200, 100));
        show.request(large, {}, 1, corner);
        QCOMPARE(shown.size(), 3); // not from the cache: another part
        QVERIFY(shown.wait(10000));
        QCOMPARE(shown.last().at(1).value<DecodedPicture>().part, QRect(0, 0, 200, 100));
        // Of two parts, the one that holds what the presenter wants.
        QCOMPARE(pool.cachedPicture(large, QRect(10, 10, 50, 50))->part, QRect(0, 0, 200, 100));
        QCOMPARE(pool.cachedPicture(large, QRect(250, 150, 50, 50))->part,
                 QRect(100, 100, 200, 100));
        demo.request(large, {});
        QVERIFY(demoShown.wait(10000));
        QCOMPARE(pool.cachedPicture(large)->part, QRect());
        QCOMPARE(pool.cachedPicture(large)->image.size(), QSize(400, 300));
    }

    // The pool's end (the program's exit) asks every decode to stop and waits for them a
    // while, not for ever: a decode that cannot stop (held by a file system that does
    // not answer) is left to end on its own. The decode here never looks at the request
    // to stop; the test lets it go once the pool is gone (or, should the pool wait for
    // ever, after a long while).
    void theEndDoesNotWaitForADecodeThatCannotStop()
    {
        struct Held {
            std::mutex lock;
            std::condition_variable changed;
            bool started = false;
            bool released = false;
            bool ended = false;
        };
        const auto held = std::make_shared<Held>();
        const auto hang = [held](const QString &, QSize, qreal, const std::stop_token &,
                                 const std::optional<ShownPlace> &) {
            std::unique_lock lock(held->lock);
            held->started = true;
            held->changed.notify_all();
            held->changed.wait(lock, [&held] { return held->released; });
            held->ended = true;
            return decodeFailed(DecodeFailure::Unreadable);
        };
        const auto release = [held] {
            const std::lock_guard lock(held->lock);
            held->released = true;
            held->changed.notify_all();
        };
        std::thread watchdog([held, release] {
            std::unique_lock lock(held->lock);
            if (!held->changed.wait_for(lock, std::chrono::seconds(30),
                                        [&held] { return held->released; })) {
                lock.unlock();
                release();
            }
        });
        const auto letGo = qScopeGuard([&] {
            release();
            watchdog.join();
        });
        QTemporaryDir dir;
        const QString path = testing::writePicture(dir, "held.bmp", QSize(40, 30));
        auto pool = std::make_unique<DecodingPool>(64 * MiB, nullptr, 2, hang,
                                                   std::chrono::milliseconds(200));
        PictureLoader loader(pool.get());
        loader.request(path, {});
        QVERIFY(QTest::qWaitFor(
            [&held] {
                const std::lock_guard lock(held->lock);
                return held->started;
            },
            10000));

        pool.reset();

        const std::lock_guard lock(held->lock);
        QVERIFY(!held->ended);
    }

    void theCacheBoundFollowsPhysicalMemory_data()
    {
        QTest::addColumn<qint64>("physical");
        QTest::addColumn<qint64>("bound");
        QTest::newRow("unknown") << qint64(0) << 512 * MiB;
        QTest::newRow("negative") << qint64(-1) << 512 * MiB;
        QTest::newRow("512 MiB: the floor") << 512 * MiB << 128 * MiB;
        QTest::newRow("1 GiB: at the floor") << 1024 * MiB << 128 * MiB;
        QTest::newRow("1 GiB and 8 bytes") << 1024 * MiB + 8 << 128 * MiB + 1;
        QTest::newRow("4 GiB") << 4096 * MiB << 512 * MiB;
        QTest::newRow("8 GiB") << 8192 * MiB << 1024 * MiB;
        QTest::newRow("16 GiB: at the ceiling") << 16384 * MiB << 2048 * MiB;
        QTest::newRow("256 GiB: the ceiling") << 262144 * MiB << 2048 * MiB;
    }
    void theCacheBoundFollowsPhysicalMemory()
    {
        QFETCH(qint64, physical);
        QFETCH(qint64, bound);
        QCOMPARE(cacheBoundFor(physical), bound);
    }

    // A picture larger than the whole cache is still shown, but not kept.
    void aPictureLargerThanTheCacheIsShownUncached()
    {
        QTemporaryDir dir;
        const QString path = testing::writePicture(dir, "big.bmp", QSize(200, 200));
        DecodingPool pool(qint64(64) * 1024);
        PictureLoader loader(&pool);
        QSignalSpy loaded(&loader, &PictureLoader::loaded);
        loader.request(path, {});
        QVERIFY(loaded.wait(10000));
        QCOMPARE(loaded.first().at(1).value<DecodedPicture>().image.size(), QSize(200, 200));
        QCOMPARE(pool.cachedBytes(), 0);
        loader.request(path, {});
        QCOMPARE(loaded.size(), 1); // decoded again, not taken from the cache
        QVERIFY(loaded.wait(10000));
    }

    // Stepping faster than pictures decode: a decode stepped past stops while it runs
    // and leaves nothing in the cache; one stepped past before it started never starts;
    // only the last picture asked for is decoded to its end and shown.
    void decodesSteppedPastStop()
    {
        HeldPool held({"a.bmp", "b.bmp", "c.bmp", "d.bmp"});
        PictureLoader loader(&held.pool);
        QSignalSpy loaded(&loader, &PictureLoader::loaded);
        QSignalSpy failed(&loader, &PictureLoader::failed);

        loader.request(held.paths[0], {});
        QVERIFY(held.gate->waitStarted(1));
        loader.request(held.paths[1], {}); // a thread is free: b starts, a stops
        QVERIFY(held.gate->waitStarted(2));
        loader.request(held.paths[2], {});
        loader.request(held.paths[3], {});
        QTRY_VERIFY(held.gate->started().contains(QStringLiteral("d.bmp")));
        held.gate->release(QStringLiteral("d.bmp"));
        QTRY_COMPARE(loaded.size(), 1);
        QCOMPARE(loaded.first().first().toString(), held.paths[3]);
        QVERIFY(failed.isEmpty()); // a stop is no failure to report
        QStringList before = held.gate->started();
        before.removeOne(QStringLiteral("d.bmp"));
        // c only when it had started before d was asked for.
        before.sort();
        QTRY_COMPARE(held.gate->stopped().size(), before.size());
        QStringList stopped = held.gate->stopped();
        stopped.sort();
        QCOMPARE(stopped, before);
        for (const QString &path : held.paths.first(3))
            QVERIFY(!held.pool.cachedPicture(path));

        // Stepping back to a stopped picture decodes it anew.
        held.gate->releaseAll();
        loader.request(held.paths[0], {});
        QVERIFY(loaded.wait(10000));
        QCOMPARE(loaded.last().first().toString(), held.paths[0]);
    }

    // The picture asked for starts before any decoding ahead, and decoding ahead
    // leaves one thread free for the next picture asked for. Three viewers, so that
    // the pictures they ask for keep both threads busy.
    void thePictureAskedForGoesBeforeDecodingAhead()
    {
        HeldPool held({"a.bmp", "b.bmp", "w.bmp", "p1.bmp", "p2.bmp", "x.bmp"});
        PictureLoader first(&held.pool);
        PictureLoader second(&held.pool);
        PictureLoader loader(&held.pool);
        QSignalSpy loaded(&loader, &PictureLoader::loaded);

        first.request(held.paths[0], {});
        second.request(held.paths[1], {});
        QVERIFY(held.gate->waitStarted(2));
        loader.request(held.paths[2], {});                   // w waits for a thread
        loader.prefetch({held.paths[3], held.paths[4]}, {}); // queued behind it
        held.gate->release(QStringLiteral("a.bmp"));
        QVERIFY(held.gate->waitStarted(3));
        QCOMPARE(held.gate->started().last(), QStringLiteral("w.bmp"));
        held.gate->release(QStringLiteral("b.bmp"));
        QVERIFY(held.gate->waitStarted(4));
        QCOMPARE(held.gate->started().last(), QStringLiteral("p1.bmp"));
        held.gate->release(QStringLiteral("w.bmp"));
        QTRY_COMPARE(loaded.size(), 1); // w on screen; p1 still decoding ahead
        // p2 waits, as it would take the last thread; x starts at once on it, and p1,
        // with a thread to itself, goes on.
        loader.request(held.paths[5], {});
        QVERIFY(held.gate->waitStarted(5));
        QCOMPARE(held.gate->started().last(), QStringLiteral("x.bmp"));
        held.gate->releaseAll();
        held.pool.waitForIdle();
        // p2 was decoding ahead for the slide before x: stepped past, dropped.
        QCOMPARE(held.gate->startOrder(),
                 QStringList({"a.bmp", "b.bmp", "w.bmp", "p1.bmp", "x.bmp"}));
        QVERIFY(held.gate->stopped().isEmpty());
        QVERIFY(held.pool.cachedPicture(held.paths[3]));
        QCOMPARE(loaded.last().first().toString(), held.paths[5]);
    }

    // Decoding ahead stops when a picture asked for waits for its thread; a picture
    // decoding ahead that is then asked for goes on to be shown.
    void decodingAheadGivesWay()
    {
        HeldPool held({"p1.bmp", "w.bmp", "x.bmp", "p2.bmp"});
        PictureLoader loader(&held.pool);
        QSignalSpy loaded(&loader, &PictureLoader::loaded);

        loader.prefetch({held.paths[0]}, {});
        QVERIFY(held.gate->waitStarted(1));
        loader.request(held.paths[1], {}); // the free thread: p1 goes on
        QVERIFY(held.gate->waitStarted(2));
        QVERIFY(held.gate->stopped().isEmpty());
        loader.request(held.paths[2], {}); // w stepped past, and x waits: p1 gives way
        QVERIFY(held.gate->waitStarted(3));
        QCOMPARE(held.gate->started().last(), QStringLiteral("x.bmp"));
        QTRY_COMPARE(held.gate->stopped().size(), 2);
        QCOMPARE(QSet<QString>(held.gate->stopped().cbegin(), held.gate->stopped().cend()),
                 QSet<QString>({"w.bmp", "p1.bmp"}));

        loader.prefetch({held.paths[3]}, {});
        QVERIFY(held.gate->waitStarted(4));
        loader.request(held.paths[3], {}); // asked for while decoding ahead: kept
        held.gate->release(QStringLiteral("p2.bmp"));
        QTRY_COMPARE(loaded.size(), 1);
        QCOMPARE(loaded.first().first().toString(), held.paths[3]);
        QCOMPARE(held.gate->stopped().size(), 3); // and x, stepped past
    }

    // Stop: decoding ahead that has not started is dropped with the picture asked for.
    void cancellingDropsDecodingAheadNotStarted()
    {
        HeldPool held({"p1.bmp", "p2.bmp"});
        PictureLoader loader(&held.pool);
        loader.prefetch(held.paths, {});
        QVERIFY(held.gate->waitStarted(1)); // p2 waits: one thread stays free
        loader.cancel();
        held.gate->releaseAll();
        held.pool.waitForIdle();
        QCOMPARE(held.gate->started(), QStringList({"p1.bmp"}));
    }

    void failuresAreReported()
    {
        QTemporaryDir dir;
        const QString path = testing::writeFile(dir, QStringLiteral("broken.gif"), "GIF89a broken");
        DecodingPool pool;
        PictureLoader loader(&pool);
        QSignalSpy failed(&loader, &PictureLoader::failed);
        loader.request(path, {});
        QVERIFY(failed.wait(10000));
        QVERIFY(!failed.first().at(1).toString().isEmpty());
    }
};

QTEST_GUILESS_MAIN(PictureLoaderTest)
#include "tst_picture_loader.moc"
