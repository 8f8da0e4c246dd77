// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/session.h"
#include "platform/file_names.h"
#include "player/caption.h"
#include "player/image_window.h"
#include "player/slide_display.h"
#include "support/fake_services.h"
#include "support/widget_support.h"

#include <QAccessible>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <optional>

using namespace vantaloop;

namespace {

const QString fixtures = QStringLiteral(VANTALOOP_FIXTURES "/jpeg/");

// What a screen reader reads as the widget's name.
QString readName(QWidget *widget)
{
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

} // namespace

class CaptionTest : public QObject {
    Q_OBJECT

private slots:
    // "Slide n of m", the file name, and when the picture was taken where it says so,
    // in the user's language and way of writing dates and numbers.
    void captionLines_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QDateTime>("taken");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QStringList>("lines");
        const QLocale british(QLocale::English, QLocale::UnitedKingdom);
        const QDateTime june(QDate(2021, 6, 4), QTime(14, 3, 27));
        QTest::newRow("first of three, no date")
            << 0 << 3 << "/pics/beach.jpg" << QDateTime() << british
            << QStringList{"Slide 1 of 3", "beach.jpg"};
        QTest::newRow("a date taken")
            << 11 << 12 << "/pics/sub/Hafen am Abend.jpeg" << june << british
            << QStringList{"Slide 12 of 12", "Hafen am Abend.jpeg", "Taken 04/06/2021 14:03"};
        QTest::newRow("numbers in the user's way")
            << 1233 << 32767 << "/p/x.png" << QDateTime() << british
            << QStringList{"Slide 1,234 of 32,767", "x.png"};
        QTest::newRow("German dates and numbers")
            << 1233 << 2000 << "/p/x.png" << june << QLocale(QLocale::German, QLocale::Germany)
            << QStringList{"Slide 1.234 of 2.000", "x.png", "Taken 04.06.21 14:03"};
    }
    void captionLines()
    {
        QFETCH(int, index);
        QFETCH(int, count);
        QFETCH(QString, path);
        QFETCH(QDateTime, taken);
        QFETCH(QLocale, locale);
        QFETCH(QStringList, lines);
        QCOMPARE(vantaloop::captionLines(index, count, path, taken, locale), lines);
    }

    // A name that is not UTF-8 shows its odd byte as a replacement character.
    void aNameNotUtf8()
    {
        const QString name = platform::decodeFileName("caf\xe9.jpg");
        QCOMPARE(vantaloop::captionLines(0, 1, "/p/" + name, {}).at(1),
                 QStringLiteral("caf\ufffd.jpg"));
    }

    void dateTakenOfAFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QDateTime>("taken");
        QTest::newRow("JPEG with a date") << fixtures + "exif-MM-date-taken.jpg"
                                          << QDateTime(QDate(2021, 6, 4), QTime(14, 3, 27));
        QTest::newRow("JPEG without") << fixtures + "cmyk.jpg" << QDateTime();
        QTest::newRow("another format")
            << QStringLiteral(VANTALOOP_FIXTURES "/halves.ppm") << QDateTime();
        QTest::newRow("missing") << fixtures + "gone.jpg" << QDateTime();
    }
    void dateTakenOfAFile()
    {
        QFETCH(QString, path);
        QFETCH(QDateTime, taken);
        QCOMPARE(pictureDateTaken(path), taken);
    }

    // The caption follows the slides while captions are on; off, it has no lines.
    void theCaptionFollowsTheShow()
    {
        testing::FakeServices fakes;
        QTemporaryDir dir;
        Session session(fakes.services(), dir.path());
        testing::ShownPictures display;
        session.playback().setDisplay(&display);
        const QString dated = fixtures + "exif-II-date-taken.jpg";
        session.slideList().addPaths({fixtures + "cmyk.jpg", dated});
        SlideCaption &caption = session.caption();
        QSignalSpy changed(&caption, &SlideCaption::captionChanged);

        session.playback().stepNext();
        QVERIFY(caption.lines().isEmpty());
        QVERIFY(changed.isEmpty());

        session.showSettings().toggleCaptions();
        QCOMPARE(caption.lines(), (QStringList{"Slide 1 of 2", "cmyk.jpg"}));
        session.playback().stepNext();
        QCOMPARE(caption.lines().mid(0, 2),
                 (QStringList{"Slide 2 of 2", "exif-II-date-taken.jpg"}));
        QCOMPARE(caption.lines().size(), 3);
        QCOMPARE(changed.size(), 2);
        QCOMPARE(changed.last().first().toStringList(), caption.lines());

        // Another choice changes nothing on the picture.
        session.showSettings().choose({true, AtEnd::Stop, true, {}});
        QCOMPARE(changed.size(), 2);

        session.showSettings().toggleCaptions();
        QVERIFY(caption.lines().isEmpty());
        QCOMPARE(changed.size(), 3);
        session.playback().stepNext();
        QCOMPARE(changed.size(), 3);
    }

    // The caption lies over the bottom of the picture, across it, and leaves the
    // window's size and place as they were; screen readers are told.
    void theWindowShowsTheCaptionOverThePicture()
    {
        QTemporaryDir dir;
        DecodingPool pool;
        ImageWindow window(&pool);
        QVERIFY(testing::show(window, testing::writePicture(dir, "big.bmp", QSize(400, 300))));
        const QRect geometry = window.geometry();
        QWidget *band = window.captionBand();
        QVERIFY(!band->isVisible());

        const QString untitled = readName(&window);
        window.setCaption({"Slide 1 of 2", "big.bmp"});
        QCOMPARE(window.geometry(), geometry);
        QVERIFY(band->isVisible());
        QCOMPARE(band->width(), 400);
        QCOMPARE(band->geometry().bottom(), 299);
        QVERIFY(band->height() > 12 && band->height() < 150);
        QCOMPARE(readName(&window), QStringLiteral("Slide 1 of 2, big.bmp"));

        // The band is translucent: the picture shows through it, darkened.
        const QImage shot = window.grab().toImage();
        const int under = qGreen(shot.pixel(2, 298));
        QVERIFY(under > 0 && under < qGreen(shot.pixel(2, 2)));

        window.setCaption({"Slide 2 of 2", "big.bmp"});
        QCOMPARE(readName(&window), QStringLiteral("Slide 2 of 2, big.bmp"));
        window.setCaption({});
        QVERIFY(!band->isVisible());
        QCOMPARE(window.geometry(), geometry);
        QCOMPARE(readName(&window), untitled);
    }

    // The caption is read at the bottom of what the screen shows of the picture: of a
    // picture taller than the screen, or a fixed view taller than it, that is the
    // screen's bottom edge, not the picture's, far below it.
    void theCaptionStaysOnTheScreen_data()
    {
        QTest::addColumn<int>("viewSize");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRect>("seen"); // the part of the picture on the screen
        const QSize screen = testing::screenSize();
        const int top = (screen.height() - 300) / 2;
        const int left = (screen.width() - 400) / 2;
        QTest::newRow("a picture that fits: its bottom")
            << 0 << QSize(400, 300) << QRect(left, top, 400, 300);
        const int tallLeft = (screen.width() - 300) / 2;
        QTest::newRow("a tall photo: the screen's bottom")
            << 0 << QSize(300, screen.height() + 400) << QRect(tallLeft, 0, 300, screen.height());
        QTest::newRow("1600x1200, taller than the screen")
            << 6 << QSize(400, 300) << QRect(QPoint(0, 0), screen);
    }
    void theCaptionStaysOnTheScreen()
    {
        QFETCH(int, viewSize);
        QFETCH(QSize, picture);
        QFETCH(QRect, seen);
        QTemporaryDir dir;
        DecodingPool pool;
        ImageWindow window(&pool);
        window.setViewSize(viewSize);
        QVERIFY(testing::show(window, testing::writePicture(dir, "photo.bmp", picture)));
        window.setCaption({"Slide 1 of 1", "photo.bmp"});
        const QWidget *band = window.captionBand();
        QVERIFY(band->isVisible());
        const QRect onScreen(band->mapToGlobal(QPoint(0, 0)), band->size());
        QCOMPARE(onScreen.bottom(), seen.bottom());
        QCOMPARE(onScreen.left(), seen.left());
        QCOMPARE(onScreen.width(), seen.width());
        QVERIFY(seen.contains(onScreen));
    }

    // The show puts the caption on as the picture takes its place, in the same turn: the
    // band must then be drawn on the screen across the picture's width, also where the
    // picture was moved up to show its middle (Qt paints a moved picture alone over
    // what was shown above it since).
    void theCaptionIsDrawnAsThePictureTakesItsPlace()
    {
        QTemporaryDir dir;
        DecodingPool pool;
        ImageWindow window(&pool);
        const int height = testing::screenSize().height();
        const QString path = testing::writePicture(dir, "tall.bmp", QSize(300, height + 400));
        std::optional<bool> shown;
        window.showPicture(path, [&](bool ok) {
            shown = ok;
            window.setCaption({"Slide 1 of 1", "tall.bmp"});
        });
        QVERIFY(QTest::qWaitFor([&] { return shown.has_value(); }, 10000));
        QVERIFY(*shown);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();

        const QImage screen = window.screen()->grabWindow(window.winId()).toImage();
        QCOMPARE(screen.size(), QSize(300, height));
        const int picture = qGreen(screen.pixel(280, 2));
        for (const int x : {2, 150, 297})
            QVERIFY2(qGreen(screen.pixel(x, height - 2)) < picture, qPrintable(QString::number(x)));
    }

    // A picture smaller than the band: the band stays inside the window.
    void aSmallPicture()
    {
        QTemporaryDir dir;
        DecodingPool pool;
        ImageWindow window(&pool);
        QVERIFY(testing::show(window, testing::writePicture(dir, "tiny.bmp", QSize(8, 6))));
        window.setCaption({"Slide 1 of 1", "tiny.bmp"});
        QCOMPARE(window.size(), QSize(8, 6));
        QCOMPARE(window.captionBand()->geometry(), QRect(0, 0, 8, 6));
    }
};

QTEST_MAIN(CaptionTest)
#include "tst_caption.moc"
