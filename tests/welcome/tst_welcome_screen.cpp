// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/picture_loader.h"
#include "player/image_viewer.h"
#include "support/test_support.h"
#include "welcome/welcome_screen.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace vantaloop;

namespace {

QLabel *label(const WelcomeScreen &screen, const char *name)
{
    return screen.findChild<QLabel *>(QLatin1String(name));
}

// A data folder with the sample pictures in sizes of their own; "missing" and
// "damaged" name the ones to leave out or fill with bytes that are no picture.
struct Samples {
    QTemporaryDir dir;
    explicit Samples(int missing = -1, int damaged = -1)
    {
        const QSize sizes[] = {{120, 90}, {100, 80}, {90, 60}, {70, 50}, {60, 40}};
        for (int k = 0; k < 5; ++k) {
            const QString name = QStringLiteral("pic%1.jpg").arg(k);
            if (k == damaged)
                testing::writeFile(dir, name, "not a picture at all");
            else if (k != missing)
                testing::writePicture(dir, name, sizes[k], "JPEG");
        }
    }
};

// Runs one tick and, when it asks for a picture, waits for the viewer's answer.
void tickAndWait(WelcomeScreen &screen)
{
    QSignalSpy loaded(screen.viewer(), &ImageViewer::pictureLoaded);
    QSignalSpy failed(screen.viewer(), &ImageViewer::pictureFailed);
    const bool picture = screen.demo().demoMode();
    screen.tick();
    if (picture)
        QVERIFY(QTest::qWaitFor([&] { return !loaded.isEmpty() || !failed.isEmpty(); }));
}

const int anHour = 3600 * 1000; // ticks come from the test, not the clock

} // namespace

class WelcomeScreenTest : public QObject {
    Q_OBJECT

private slots:
    void coversTheScreenWithFourCentredLines()
    {
        DecodingPool pool;
        WelcomeScreen screen(QStringLiteral("Version 1.0"), anHour, QString(), &pool);
        screen.showModal();
        const QRect whole = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(screen.geometry(), whole);
        QVERIFY(screen.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(screen.windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(screen.windowModality(), Qt::ApplicationModal);
        QCOMPARE(screen.palette().color(QPalette::Window), QColor(0, 0, 128));
        QCOMPARE(screen.timer()->interval(), anHour);
        QVERIFY(screen.timer()->isActive());
        QVERIFY(!screen.viewer()->isVisible());

        QCOMPARE(label(screen, "lblWelcome")->text(), QStringLiteral("Welcome To Vantaloop"));
        QCOMPARE(label(screen, "lblVersion")->text(), QStringLiteral("Version 1.0"));
        int previousBottom = 0;
        for (const char *name : {"lblWelcome", "lblDedication", "lblBy", "lblVersion"}) {
            const QLabel *line = label(screen, name);
            QVERIFY2(!line->text().isEmpty(), name);
            QCOMPARE(line->size(), line->sizeHint()); // sized to its text
            // Centred by its own width, below the line before it.
            QVERIFY2(qAbs(2 * line->x() + line->width() - whole.width()) <= 1, name);
            QVERIFY2(line->y() > previousBottom, name);
            previousBottom = line->geometry().bottom();
        }
        QVERIFY(previousBottom < whole.height());
    }

    void linesTakeTheirFontsAndColours_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("points");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QColor>("ink");
        QTest::addColumn<QColor>("paper");
        QTest::newRow("welcome") << "lblWelcome" << 24.0 << true << QColor(255, 0, 0)
                                 << QColor(0, 0, 128);
        QTest::newRow("dedication")
            << "lblDedication" << 18.0 << true << QColor(255, 0, 255) << QColor(0, 255, 255);
        QTest::newRow("by") << "lblBy" << 13.8 << true << QColor(0, 255, 0) << QColor(255, 0, 255);
        QTest::newRow("version") << "lblVersion" << 12.0 << false << QColor(255, 255, 0)
                                 << QColor(255, 0, 0);
    }
    void linesTakeTheirFontsAndColours()
    {
        QFETCH(QString, name);
        QFETCH(double, points);
        QFETCH(bool, bold);
        QFETCH(QColor, ink);
        QFETCH(QColor, paper);
        DecodingPool pool;
        WelcomeScreen screen(QStringLiteral("Version 1.0"), anHour, QString(), &pool);
        const QLabel *line = label(screen, name.toLatin1().constData());
        QCOMPARE(line->font().pointSizeF(), points);
        QCOMPARE(line->font().bold(), bold);
        QCOMPARE(line->palette().color(QPalette::WindowText), ink);
        QCOMPARE(line->palette().color(QPalette::Window), paper);
        QVERIFY(line->autoFillBackground());
    }

    // At start-up: the first tick closes it; F5 at once; F1 asks for the About box and
    // the timer goes on.
    void startUpScreenCloses_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("first tick") << "tick";
        QTest::newRow("F5") << "F5";
    }
    void startUpScreenCloses()
    {
        QFETCH(QString, how);
        DecodingPool pool;
        WelcomeScreen screen(QStringLiteral("Version 1.0"), anHour, QString(), &pool);
        QSignalSpy closed(&screen, &WelcomeScreen::closed);
        QSignalSpy about(&screen, &WelcomeScreen::aboutRequested);
        screen.showModal();
        QTest::keyClick(&screen, Qt::Key_F1);
        QCOMPARE(about.size(), 1);
        QVERIFY(screen.isVisible());
        QVERIFY(screen.timer()->isActive());
        QTest::keyClick(&screen, Qt::Key_Escape); // other keys do nothing
        QVERIFY(screen.isVisible());
        if (how == u"tick")
            screen.tick();
        else
            QTest::keyClick(&screen, Qt::Key_F5);
        QVERIFY(!screen.isVisible());
        QVERIFY(!screen.timer()->isActive());
        QCOMPARE(closed.size(), 1);
    }

    void theTimerRunsTheScreen()
    {
        DecodingPool pool;
        WelcomeScreen screen(QStringLiteral("Version 1.0"), 1, QString(), &pool);
        QSignalSpy closed(&screen, &WelcomeScreen::closed);
        screen.showModal();
        QTRY_COMPARE(closed.size(), 1);
        QVERIFY(!screen.isVisible());
    }

    // Ten pictures, each at its place and natural size, then the eleventh tick closes.
    // A picture that is missing or cannot be read is passed over in silence: the one
    // before stays where it was and the show keeps its pace.
    void demonstrationShowsTenPictures_data()
    {
        QTest::addColumn<int>("missing");
        QTest::addColumn<int>("damaged");
        QTest::newRow("all there") << -1 << -1;
        QTest::newRow("pic2 missing, pic4 damaged") << 2 << 4;
    }
    void demonstrationShowsTenPictures()
    {
        QFETCH(int, missing);
        QFETCH(int, damaged);
        Samples samples(missing, damaged);
        DecodingPool pool;
        WelcomeScreen screen(QStringLiteral("Version 1.0"), anHour, samples.dir.path(), &pool);
        QSignalSpy closed(&screen, &WelcomeScreen::closed);
        screen.startDemo();
        QCOMPARE(screen.windowModality(), Qt::NonModal);
        QVERIFY(screen.isVisible());
        // Picture k goes to the centre, then clockwise from the top left corner.
        const int w = screen.width(), h = screen.height();
        const QRect places[] = {{(w - 120) / 2, (h - 90) / 2, 120, 90},
                                {0, 0, 100, 80},
                                {w - 90, 0, 90, 60},
                                {w - 70, h - 50, 70, 50},
                                {0, h - 40, 60, 40}};
        QRect shown;
        for (int tick = 1; tick <= 10; ++tick) {
            tickAndWait(screen);
            const int k = tick % 5;
            if (k != missing && k != damaged)
                shown = places[k];
            QCOMPARE(screen.viewer()->geometry(), shown);
            QVERIFY(screen.viewer()->isVisible());
            QVERIFY(screen.isVisible());
        }
        QVERIFY(closed.isEmpty());
        screen.tick();
        QVERIFY(!screen.isVisible());
        QCOMPARE(closed.size(), 1);
    }

    // F5 ends a show at once; the next starts again with pic1, on a clean screen.
    void f5EndsTheShowAndTheNextStartsAgain()
    {
        Samples samples;
        DecodingPool pool;
        WelcomeScreen screen(QStringLiteral("Version 1.0"), anHour, samples.dir.path(), &pool);
        screen.startDemo();
        for (int i = 0; i < 3; ++i)
            tickAndWait(screen);
        QTest::keyClick(&screen, Qt::Key_F5);
        QVERIFY(!screen.isVisible());
        QVERIFY(!screen.timer()->isActive());

        screen.startDemo();
        QVERIFY(screen.isVisible());
        QVERIFY(!screen.viewer()->isVisible());
        QCOMPARE(screen.demo().demoTick(), 0);
        tickAndWait(screen);
        QCOMPARE(screen.viewer()->geometry(), QRect(0, 0, 100, 80)); // pic1, top left
    }
};

QTEST_MAIN(WelcomeScreenTest)
#include "tst_welcome_screen.moc"
