// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer, the image window and the demonstration on a screen scaled by 2, as a
// HiDPI screen is: pictures are shown one picture pixel per device pixel.
#include "player/image_viewer.h"
#include "player/image_window.h"
#include "support/test_support.h"
#include "support/widget_support.h"
#include "welcome/welcome_screen.h"

#include <QApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

using namespace vantaloop;

namespace {

// One-pixel checks: any scaling of the picture blurs them into grey.
QImage checkerboard(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(200, 0, 0));
    return image;
}

} // namespace

class ScaledScreenTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QCOMPARE(qApp->devicePixelRatio(), 2.0); }

    // "Auto Zise": a 41 × 31 picture takes 21 × 16 units (rounded up), placed by that
    // size, and is drawn pixel for pixel.
    void autoSizeShowsOnePicturePixelPerDevicePixel()
    {
        QTemporaryDir dir;
        const QImage source = checkerboard(QSize(41, 31));
        DecodingPool pool;
        ImageWindow window(&pool);
        QVERIFY(testing::show(window, testing::writeImage(dir, "check.bmp", source)));
        QCOMPARE(window.viewer()->pictureSize(), QSize(41, 31));
        QCOMPARE(window.viewer()->size(), QSize(21, 16));
        const QSize screen = testing::screenSize();
        QCOMPARE(
            window.geometry(),
            QRect(QPoint((screen.width() - 21) / 2, (screen.height() - 16) / 2), QSize(21, 16)));

        QImage shot = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shot.size(), QSize(42, 32));
        shot.setDevicePixelRatio(1); // compare pixels with pixels
        QCOMPARE(shot.copy(0, 0, 41, 31), source);
        QCOMPARE(QColor(shot.pixel(41, 0)), QColor(Qt::black)); // the rounded-up strip
    }

    // A fixed view keeps its size in units; the picture is decoded for the view's
    // device pixels and drawn without scaling.
    void aFixedViewDecodesForItsDevicePixels()
    {
        QTemporaryDir dir;
        QImage wide(QSize(2000, 1000), QImage::Format_RGB32);
        wide.fill(Qt::red);
        DecodingPool pool;
        ImageWindow window(&pool);
        window.setViewSize(1);
        QVERIFY(testing::show(window, testing::writeImage(dir, "wide.bmp", wide)));
        QCOMPARE(window.viewer()->picture().size(), QSize(1280, 640));
        const QSize screen = testing::screenSize();
        QCOMPARE(window.picturePlace(),
                 QRect(QPoint((screen.width() - 640) / 2, (screen.height() - 480) / 2),
                       QSize(640, 480)));

        const QImage shot = window.viewer()->grab().toImage();
        QCOMPARE(shot.size(), QSize(1280, 960));
        QCOMPARE(QColor(shot.pixel(640, 159)), QColor(Qt::black));
        QCOMPARE(QColor(shot.pixel(640, 160)), QColor(Qt::red));
        QCOMPARE(QColor(shot.pixel(640, 799)), QColor(Qt::red));
        QCOMPARE(QColor(shot.pixel(640, 800)), QColor(Qt::black));

        window.setViewSize(2); // a new view size decodes again for its device pixels
        QTRY_COMPARE(window.viewer()->picture().size(), QSize(1600, 800));
    }

    // The demonstration places each picture by its natural size in units.
    void theDemonstrationPlacesPicturesByTheirNaturalSize()
    {
        QTemporaryDir dir;
        for (int k = 0; k < 5; ++k)
            testing::writePicture(dir, QStringLiteral("pic%1.jpg").arg(k), QSize(120, 90), "JPEG");
        DecodingPool pool;
        WelcomeScreen screen(QStringLiteral("Version 1.0"), 3600 * 1000, dir.path(), &pool);
        screen.startDemo();
        QSignalSpy loaded(screen.viewer(), &ImageViewer::pictureLoaded);
        screen.tick();
        QVERIFY(loaded.wait(10000));
        // The second picture goes to the top left corner, at half its pixels.
        QCOMPARE(screen.viewer()->geometry(), QRect(0, 0, 60, 45));
    }
};

int main(int argc, char *argv[])
{
    // Before the application exists, so its screen is scaled.
    qputenv("QT_SCALE_FACTOR", QByteArray("2"));
    QApplication app(argc, argv);
    ScaledScreenTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scaled_screen.moc"
