// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/picture_loader.h"
#include "support/test_support.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace vantaloop;

// Each slot builds its own PictureLoader over pictures written into a fresh QTemporaryDir, so no
// cache or file outlives the slot that made it.
class PictureLoaderTest : public QObject {
    Q_OBJECT

private slots:
    void loadsOffTheUiThreadThenAtOnceFromTheCache()
    {
        QTemporaryDir dir;
        const QString path = testing::writePicture(dir, "a.bmp", QSize(40, 30));
        PictureLoader loader;
        QSignalSpy loaded(&loader, &PictureLoader::loaded);
        // An empty size asks for the picture as it is, so the 40×30 file must come back as 40×30.
        loader.request(path, {});
        QVERIFY(loaded.isEmpty()); // decoding has only started
        QVERIFY(loaded.wait(10000));
        QCOMPARE(loaded.first().at(1).value<DecodedPicture>().image.size(), QSize(40, 30));
        // The same path and size again is answered from the cache within request itself, which is
        // why the count is checked with no wait in between.
        loader.request(path, {});
        QCOMPARE(loaded.size(), 2); // from the cache, before request returned
    }

    void aFileChangedOnDiskIsReadAgain()
    {
        QTemporaryDir dir;
        const QString path = testing::writePicture(dir, "a.bmp", QSize(40, 30));
        PictureLoader loader;
        QSignalSpy loaded(&loader, &PictureLoader::loaded);
        loader.request(path, {});
        QVERIFY(loaded.wait(10000));
        // The same name is written again at 50×30, so a path alone cannot tell the old picture
        // from the new one.
        testing::writePicture(dir, "a.bmp", QSize(50, 30));
        loader.request(path, {});
        // The 40×30 picture still in the cache must not be emitted: the count stays at 1 until the
        // new decode arrives.
        QCOMPARE(loaded.size(), 1);
        QVERIFY(loaded.wait(10000));
        QCOMPARE(loaded.last().at(1).value<DecodedPicture>().image.size(), QSize(50, 30));
    }

    void decodedAheadIsReadyWhenAskedFor()
    {
        QTemporaryDir dir;
        const QString next = testing::writePicture(dir, "next.bmp", QSize(40, 30));
        PictureLoader loader;
        QSignalSpy loaded(&loader, &PictureLoader::loaded);
        // One of the two paths was never written, and the missing file must not keep waitForIdle
        // from returning or emit loaded.
        loader.prefetch({next, dir.filePath(QStringLiteral("gone.bmp"))}, QSize(20, 20));
        loader.waitForIdle();
        QVERIFY(loaded.isEmpty()); // nobody asked yet
        QVERIFY(loader.cachedBytes() > 0);
        loader.request(next, QSize(20, 20));
        QCOMPARE(loaded.size(), 1);
        // Fitting 40×30 into a 20×20 box keeps the aspect ratio: the scale is 20/40 = 0.5, which
        // gives 20×15.
        QCOMPARE(loaded.first().at(1).value<DecodedPicture>().image.size(), QSize(20, 15));
    }

    void decodingAheadCanBeSwitchedOff()
    {
        QTemporaryDir dir;
        const QString next = testing::writePicture(dir, "next.bmp", QSize(40, 30));
        PictureLoader loader;
        loader.setDecodeAhead(false);
        loader.prefetch({next}, {});
        loader.waitForIdle();
        // With decoding ahead off, prefetch decodes nothing, so the cache stays empty even after
        // the loader is idle.
        QCOMPARE(loader.cachedBytes(), 0);
    }

    void theCacheStaysWithinItsBound()
    {
        QTemporaryDir dir;
        // The cache here is bounded at 64 KiB, and six 64×64 pictures are decoded ahead against
        // that bound.
        PictureLoader loader(64 * 1024);
        QStringList paths;
        for (int i = 0; i < 6; ++i)
            paths.append(
                testing::writePicture(dir, QStringLiteral("%1.bmp").arg(i), QSize(64, 64)));
        loader.prefetch(paths, {});
        loader.waitForIdle();
        QVERIFY(loader.cachedBytes() > 0);
        // The test checks both that something was kept and that the total never passes cacheLimit.
        QVERIFY(loader.cachedBytes() <= loader.cacheLimit());
    }

    void onlyTheLastRequestIsReported()
    {
        QTemporaryDir dir;
        const QString first = testing::writePicture(dir, "first.bmp", QSize(40, 30));
        const QString second = testing::writePicture(dir, "second.bmp", QSize(50, 30));
        PictureLoader loader;
        QSignalSpy loaded(&loader, &PictureLoader::loaded);
        loader.request(first, {});
        // The second request supersedes the first before either decode is reported.
        loader.request(second, {});
        loader.waitForIdle();
        QCOMPARE(loaded.size(), 1);
        // The first argument of loaded is the requested path, so the one emission must belong to
        // the second file.
        QCOMPARE(loaded.first().first().toString(), second);
    }

    void failuresAreReported()
    {
        QTemporaryDir dir;
        // The content begins with a GIF header but holds no picture, so decoding must fail rather
        // than the file being missing.
        const QString path = testing::writeFile(dir, QStringLiteral("broken.gif"), "GIF89a broken");
        PictureLoader loader;
        QSignalSpy failed(&loader, &PictureLoader::failed);
        loader.request(path, {});
        QVERIFY(failed.wait(10000));
        // The second argument of failed carries a message, and an empty one would fail the test.
        QVERIFY(!failed.first().at(1).toString().isEmpty());
    }
};

QTEST_GUILESS_MAIN(PictureLoaderTest)
#include "tst_picture_loader.moc"
