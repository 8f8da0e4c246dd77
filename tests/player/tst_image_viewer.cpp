// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/picture_decoder.h"
#include "picture/fit.h"
#include "player/animation_player.h"
#include "player/image_viewer.h"
#include "player/image_window.h"
#include "player/transition.h"
#include "support/test_support.h"
#include "support/widget_support.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

using namespace vantaloop;
using vantaloop::testing::load;
using vantaloop::testing::screenSize;
using vantaloop::testing::show;

namespace {

QString writeSolid(const QTemporaryDir &dir, const QString &name, QSize size, QColor colour,
                   const char *format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return testing::writeImage(dir, name, image, format);
}

// A JPEG larger than the screen each way, every pixel unlike its neighbours, written
// by Qt's JPEG writer (libjpeg, colour subsampled as cameras do).
QString writeLargerThanTheScreen(const QTemporaryDir &dir)
{
    const QSize size = screenSize() * 3 / 2 + QSize(37, 21);
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 5 % 256, (x * y) % 251));
    }
    return testing::writeImage(dir, "large.jpg", image, "JPEG");
}

} // namespace

class ImageViewerTest : public QObject {
    Q_OBJECT

private slots:
    // The format comes from the content: a BMP named .jpg still loads.
    void loadsEachFormatByContent_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("bmp") << "a.bmp" << QByteArray("BMP");
        QTest::newRow("jpeg") << "a.jpg" << QByteArray("JPEG");
        QTest::newRow("xbm") << "a.xbm" << QByteArray("XBM");
        QTest::newRow("bmp named jpg") << "wrong.jpg" << QByteArray("BMP");
    }
    void loadsEachFormatByContent()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        QTemporaryDir dir;
        const QString path = writeSolid(dir, name, QSize(30, 20), Qt::white, format.constData());
        DecodingPool pool;
        ImageViewer viewer(&pool);
        QVERIFY(load(viewer, path));
        QCOMPARE(viewer.pictureSize(), QSize(30, 20));
        QCOMPARE(viewer.size(), QSize(30, 20)); // auto-size takes the picture's size
    }

    void aDamagedPictureLeavesTheEarlierOne()
    {
        QTemporaryDir dir;
        const QString good = writeSolid(dir, "good.bmp", QSize(8, 8), Qt::red, "BMP");
        const QString bad = testing::writeFile(dir, QStringLiteral("bad.jpg"),
                                               "\xff\xd8\xff\xe0 this is not really a JPEG");

        DecodingPool pool;

        ImageViewer viewer(&pool);
        QVERIFY(load(viewer, good));
        QSignalSpy failed(&viewer, &ImageViewer::pictureFailed);
        QVERIFY(!load(viewer, bad));
        QCOMPARE(failed.size(), 1);
        QVERIFY(!failed.first().at(1).toString().isEmpty());
        QCOMPARE(viewer.picturePath(), good);
        QCOMPARE(viewer.pictureSize(), QSize(8, 8));
    }

    // Fixed size: a larger picture is scaled down keeping its shape, centred.
    void fixedSizeFitsALargerPicture()
    {
        QTemporaryDir dir;
        const QString path = writeSolid(dir, "wide.bmp", QSize(200, 100), Qt::red, "BMP");
        DecodingPool pool;
        ImageViewer viewer(&pool);
        viewer.setAutoSize(false);
        viewer.resize(100, 100);
        QVERIFY(load(viewer, path));
        QCOMPARE(viewer.size(), QSize(100, 100));
        const QImage shot = viewer.grab().toImage();
        QCOMPARE(QColor(shot.pixel(50, 10)), QColor(Qt::black));
        QCOMPARE(QColor(shot.pixel(50, 50)), QColor(Qt::red));
        QCOMPARE(QColor(shot.pixel(50, 90)), QColor(Qt::black));
    }

    // A new fixed size decodes the picture on screen again to fit it, without
    // counting as a new picture.
    void aNewFixedSizeRefitsThePictureOnScreen()
    {
        QTemporaryDir dir;
        const QString path = writeSolid(dir, "wide.bmp", QSize(400, 200), Qt::red, "BMP");
        DecodingPool pool;
        ImageViewer viewer(&pool);
        viewer.setAutoSize(false);
        viewer.resize(100, 100);
        QVERIFY(load(viewer, path));
        QCOMPARE(viewer.picture().size(), QSize(100, 50));
        QSignalSpy loaded(&viewer, &ImageViewer::pictureLoaded);
        viewer.resize(200, 200);
        viewer.show();
        QTRY_COMPARE(viewer.picture().size(), QSize(200, 100));
        QCOMPARE(viewer.pictureSize(), QSize(400, 200));
        QVERIFY(loaded.isEmpty());
    }

    // Fixed size: a smaller picture stays at its own size, centred.
    void fixedSizeCentresASmallerPicture()
    {
        QTemporaryDir dir;
        const QString path = writeSolid(dir, "small.bmp", QSize(20, 20), Qt::green, "BMP");
        DecodingPool pool;
        ImageViewer viewer(&pool);
        viewer.setAutoSize(false);
        viewer.resize(100, 60);
        QVERIFY(load(viewer, path));
        const QImage shot = viewer.grab().toImage();
        QCOMPARE(QColor(shot.pixel(50, 30)), QColor(Qt::green));
        QCOMPARE(QColor(shot.pixel(35, 30)), QColor(Qt::black));
        QCOMPARE(QColor(shot.pixel(41, 21)), QColor(Qt::green));
    }

    void viewSizes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QSize>("size");
        QTest::newRow("640x480") << 1 << QSize(640, 480);
        QTest::newRow("1152x882") << 4 << QSize(1152, 882);
        QTest::newRow("1600x1200") << 6 << QSize(1600, 1200);
    }
    // A view size applies to the picture's place and the viewer at once, shown or not,
    // but the place waits for the next picture. The window is what the screen shows of
    // it.
    void viewSizes()
    {
        QFETCH(int, code);
        QFETCH(QSize, size);
        QTemporaryDir dir;
        DecodingPool pool;
        ImageWindow window(&pool);
        window.move(5, 7);
        window.setViewSize(code);
        QCOMPARE(window.picturePlace(), QRect(QPoint(5, 7), size));
        QCOMPARE(window.viewer()->size(), size);
        QVERIFY(!window.viewer()->autoSize());
        QVERIFY(!window.isVisible());
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(window.geometry(), QRect(QPoint(5, 7), size).intersected(screen));

        QVERIFY(show(window, writeSolid(dir, "p.bmp", QSize(50, 40), Qt::blue, "BMP")));
        QCOMPARE(window.picturePlace().size(), size); // the picture does not resize a fixed view
        QVERIFY(window.isVisible());
        QVERIFY(screen.contains(window.geometry()));
    }

    void autoSizeAfterAFixedSizeWaitsForTheNextPicture()
    {
        QTemporaryDir dir;
        DecodingPool pool;
        ImageWindow window(&pool);
        window.setViewSize(1);
        QVERIFY(show(window, writeSolid(dir, "a.bmp", QSize(50, 40), Qt::blue, "BMP")));
        window.setViewSize(0);
        QCOMPARE(window.size(), QSize(640, 480));
        QVERIFY(show(window, writeSolid(dir, "b.bmp", QSize(60, 30), Qt::blue, "BMP")));
        QCOMPARE(window.size(), QSize(60, 30));
    }

    void everyLoadPlacesTheWindowWithThePositionThenChosen()
    {
        QTemporaryDir dir;
        const QString path = writeSolid(dir, "c.bmp", QSize(100, 50), Qt::blue, "BMP");
        DecodingPool pool;
        ImageWindow window(&pool);
        QVERIFY(!window.isVisible());
        QVERIFY(show(window, path));
        const QSize screen = screenSize();
        QCOMPARE(
            window.geometry(),
            QRect(QPoint((screen.width() - 100) / 2, (screen.height() - 50) / 2), QSize(100, 50)));
        window.setPositionCode(presentation::BottomRight);
        QCOMPARE(window.pos().x(), (screen.width() - 100) / 2); // not until the next picture
        window.move(0, 0); // the same slide again is placed again
        QVERIFY(show(window, path));
        QCOMPARE(window.pos(), QPoint(screen.width() - 100, screen.height() - 50));
        window.hideWindow();
        QVERIFY(!window.isVisible());
    }

    // At its own size a picture larger than the screen takes the window's place and size
    // as the whole picture would, but only the part on the screen is decoded and kept;
    // what is seen is the whole decode's pixels there. Each new place (the same picture
    // decoded for another place before) decodes its own part; printing takes the whole.
    void onlyWhatTheScreenShowsIsKept()
    {
        QTemporaryDir dir;
        const QString path = writeLargerThanTheScreen(dir);
        const DecodedPicture whole = decodePicture(path);
        QVERIFY(whole.ok());
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        DecodingPool pool;
        ImageWindow window(&pool);
        QPoint last;
        // The first picture decoded ahead, for the place a later one takes.
        window.prefetch({path});
        pool.waitForIdle();
        for (int code : {int(presentation::Center), int(presentation::UpperLeft),
                         int(presentation::BottomRight), int(presentation::UpperRight), -1}) {
            window.setPositionCode(code);
            last = window.picturePlace().topLeft(); // where a picture with no position stays
            QVERIFY(show(window, path));
            const QPoint at =
                presentation::imageWindowPosition(screen, whole.image.size(), code, last);
            QCOMPARE(window.picturePlace(), QRect(at, whole.image.size()));
            // The window is no larger than the screen, its backing store no larger than
            // the screen's pixels.
            QCOMPARE(window.geometry(), QRect(at, whole.image.size()).intersected(screen));
            const QRect seen = window.geometry().translated(-at);
            const QRect part = window.viewer()->picturePart();
            QVERIFY(part.contains(seen));
            QCOMPARE(window.viewer()->picture().size(), part.size());
            QVERIFY(part.width() <= screen.width() + 64 && part.height() <= screen.height() + 64);
            QVERIFY(window.viewer()->picture().sizeInBytes() <=
                    2 * qint64(screen.width()) * screen.height() * 4);
            QCOMPARE(window.viewer()->grab(seen).toImage().convertToFormat(QImage::Format_RGB32),
                     whole.image.copy(seen));
        }
        QCOMPARE(window.viewer()->wholePicture(), whole.image);

        // Moved by other hands (a window manager, the user), the window shows the part it
        // holds where it now stands.
        window.move(window.pos() + QPoint(150, 90));
        const QRect seen =
            window.geometry().intersected(screen).translated(-window.picturePlace().topLeft());
        QTRY_VERIFY(window.viewer()->picturePart().contains(seen));
        QCOMPARE(window.viewer()->grab(seen).toImage().convertToFormat(QImage::Format_RGB32),
                 whole.image.copy(seen));

        // A fixed view size shows the whole picture fitted, never the part stretched.
        window.setViewSize(1);
        QTRY_VERIFY(window.viewer()->picturePart().isNull());
        QCOMPARE(window.viewer()->picture().size(),
                 fittedSize(whole.image.size(), QSize(640, 480)));
    }

    // The picture moved in its window and back before the part for the first move is
    // decoded: that part, come late, gives way to the part seen again.
    void aPartDecodedForAnEarlierPlaceGivesWay()
    {
        QTemporaryDir dir;
        const QString path = writeLargerThanTheScreen(dir);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QWidget window;
        window.setGeometry(screen);
        DecodingPool pool;
        auto *viewer = new ImageViewer(&pool, &window);
        const QSize whole = decodePicture(path).image.size();
        const QPoint home =
            -QPoint(whole.width() - screen.width(), whole.height() - screen.height()) / 2;
        viewer->setShownPlace(ShownPlace::keptAt(home, screen));
        viewer->move(home);
        window.show();
        QVERIFY(load(*viewer, path));
        const QRect seen = QRect(-home, screen.size());
        QVERIFY(viewer->picturePart().contains(seen));

        viewer->move(home + QPoint(200, 150));
        viewer->followPlace();
        viewer->move(home);
        viewer->followPlace();
        for (int i = 0; i < 3; ++i) {
            pool.waitForIdle();
            QTest::qWait(20);
        }
        QVERIFY(viewer->picturePart().contains(seen));
    }

    // A transition runs in a window over both pictures' places and ends at the new
    // picture's exact place; the show hears the slide is on screen only then. A step
    // during a transition ends it at once, and only the last slide asked for counts.
    void aTransitionCoversBothPlacesAndEndsAtTheNewOne()
    {
        QTemporaryDir dir;
        const QString wide = writeSolid(dir, "wide.bmp", QSize(300, 100), Qt::red, "BMP");
        const QString tall = writeSolid(dir, "tall.bmp", QSize(100, 200), Qt::blue, "BMP");
        const QString small = writeSolid(dir, "small.bmp", QSize(50, 40), Qt::green, "BMP");
        DecodingPool pool;
        ImageWindow window(&pool);
        window.setTransition(TransitionStyle::Crossfade, 300);
        QVERIFY(show(window, wide)); // the first slide comes without a transition
        QVERIFY(!window.inTransition());
        const QSize screen = screenSize();
        const auto centred = [&screen](QSize size) {
            return QRect(
                QPoint((screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2),
                size);
        };
        QCOMPARE(window.geometry(), centred(QSize(300, 100)));

        QStringList done;
        window.showPicture(tall, [&done](bool shown) { done.append(shown ? "tall" : "no"); });
        QTRY_VERIFY(window.inTransition());
        QCOMPARE(window.geometry(), centred(QSize(300, 100)).united(centred(QSize(100, 200))));
        QVERIFY(done.isEmpty());
        QTRY_VERIFY(!window.inTransition());
        QCOMPARE(done, QStringList{"tall"});
        QCOMPARE(window.geometry(), centred(QSize(100, 200)));

        window.showPicture(wide, [&done](bool) { done.append(QStringLiteral("wide")); });
        QTRY_VERIFY(window.inTransition());
        window.showPicture(small, [&done](bool) { done.append(QStringLiteral("small")); });
        QVERIFY(!window.inTransition());
        QCOMPARE(window.geometry(), centred(QSize(300, 100))); // where the stepped-past one stood
        QTRY_COMPARE(done, (QStringList{"tall", "small"}));
        QCOMPARE(window.geometry(), centred(QSize(50, 40)));

        // Stopped during a transition: nothing more is heard and the window goes.
        window.showPicture(tall, [&done](bool) { done.append(QStringLiteral("late")); });
        QTRY_VERIFY(window.inTransition());
        window.hideWindow();
        QVERIFY(!window.inTransition());
        QVERIFY(!window.isVisible());
        window.viewer()->loader().pool()->waitForIdle();
        testing::runQueuedEvents();
        QCOMPARE(done, (QStringList{"tall", "small"}));
    }

    // Between photos larger than the screen the transition runs in the screen's window,
    // from what the screen showed of the one to what it shows of the other: nothing
    // larger is grabbed, and the window never grows past the screen.
    void aTransitionBetweenLargePicturesStaysOnTheScreen()
    {
        QTemporaryDir dir;
        const QSize screen = screenSize();
        const QString small = writeSolid(dir, "small.bmp", QSize(60, 40), Qt::green, "BMP");
        const QString red = writeSolid(dir, "red.bmp", screen + QSize(400, 200), Qt::red, "BMP");
        const QString blue = writeSolid(dir, "blue.bmp", screen + QSize(100, 600), Qt::blue, "BMP");
        const QRect whole(QPoint(0, 0), screen);
        DecodingPool pool;
        ImageWindow window(&pool);
        window.setTransition(TransitionStyle::Crossfade, 300);
        QVERIFY(show(window, small));
        for (const QString &path : {red, blue}) {
            bool done = false;
            window.showPicture(path, [&done](bool) { done = true; });
            QTRY_VERIFY(window.inTransition());
            QCOMPARE(window.geometry(), whole);
            QTRY_VERIFY(done);
            QCOMPARE(window.geometry(), whole);
        }
        QCOMPARE(window.picturePlace(), QRect(QPoint(-50, -300), screen + QSize(100, 600)));
        const QImage shot = window.grab().toImage();
        QCOMPARE(shot.size(), screen);
        QCOMPARE(QColor(shot.pixel(0, 0)), QColor(Qt::blue));
        QCOMPARE(QColor(shot.pixel(screen.width() - 1, screen.height() - 1)), QColor(Qt::blue));
    }

    // Stop while a picture is still loading: it must not bring the window back.
    void hidingDropsAPictureStillLoading()
    {
        QTemporaryDir dir;
        const QString path = writeSolid(dir, "slow.bmp", QSize(300, 200), Qt::blue, "BMP");
        DecodingPool pool;
        ImageWindow window(&pool);
        bool called = false;
        window.showPicture(path, [&called](bool) { called = true; });
        window.hideWindow();
        window.viewer()->loader().pool()->waitForIdle();
        testing::runQueuedEvents();
        QVERIFY(!called);
        QVERIFY(!window.isVisible());
    }

    // Only the picture asked for last is shown; the one stepped past is dropped.
    void aPictureSteppedPastIsDropped()
    {
        QTemporaryDir dir;
        const QString first = writeSolid(dir, "first.bmp", QSize(30, 20), Qt::red, "BMP");
        const QString second = writeSolid(dir, "second.bmp", QSize(40, 20), Qt::green, "BMP");
        DecodingPool pool;
        ImageViewer viewer(&pool);
        QSignalSpy loaded(&viewer, &ImageViewer::pictureLoaded);
        viewer.setPicturePath(first);
        viewer.setPicturePath(second);
        viewer.loader().pool()->waitForIdle();
        QTRY_COMPARE(loaded.size(), 1);
        QCOMPARE(viewer.picturePath(), second);
    }

    // A moving GIF plays in the window, fitted like its first frame, while it is the
    // slide on screen; the next slide or hiding the window stops it.
    void anAnimatedGifPlaysWhileItIsShown_data()
    {
        QTest::addColumn<int>("viewSize");
        QTest::addColumn<bool>("thenHide");
        QTest::newRow("natural size, next slide") << int(presentation::AutoSize) << false;
        QTest::newRow("fixed size, window hidden") << 1 << true;
    }
    void anAnimatedGifPlaysWhileItIsShown()
    {
        QFETCH(int, viewSize);
        QFETCH(bool, thenHide);
        DecodingPool pool;
        ImageWindow window(&pool);
        window.setViewSize(viewSize);
        ImageViewer &viewer = *window.viewer();
        QVERIFY(show(window, QStringLiteral(VANTALOOP_FIXTURES "/gif/four-frames-loop-2.gif")));
        const QSize firstSize = viewer.picture().size();
        QCOMPARE(viewer.picture().pixel(0, 0), qRgb(255, 0, 0));
        viewer.animation().waitForIdle();
        QVERIFY(viewer.animation().isActive());
        viewer.animation().advance(); // lime, or blue if its timer was quicker
        QVERIFY(viewer.picture().pixel(0, 0) != qRgb(255, 0, 0));
        QCOMPARE(viewer.picture().size(), firstSize);
        if (thenHide) {
            window.hideWindow();
        } else {
            QTemporaryDir dir;
            QVERIFY(show(window, writeSolid(dir, "next.bmp", QSize(8, 8), Qt::blue, "BMP")));
        }
        QVERIFY(!viewer.animation().isActive());
        QVERIFY(!viewer.animation().timerRunning());
    }
};

QTEST_MAIN(ImageViewerTest)
#include "tst_image_viewer.moc"
