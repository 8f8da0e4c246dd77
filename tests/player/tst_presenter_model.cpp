// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/picture_loader.h"
#include "player/presenter_model.h"
#include "support/seeded_random.h"
#include "support/show_fixture.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

using namespace vantaloop;
using vantaloop::testing::Show;

namespace {

QString nameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

} // namespace

class PresenterModelTest : public QObject {
    Q_OBJECT

private slots:
    // The presenter's texts after a script of the user's commands and the timer's
    // ticks (the fixture's letters: P Play, B Back, N Next, V Previous, T a tick,
    // A Pause, S Stop), over a, b and c.
    void followsTheShow_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("stopAtEnd");
        QTest::addColumn<QString>("slide");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("state");

        QTest::newRow("before any slide") << "" << false << ""
                                          << ""
                                          << ""
                                          << "Stopped";
        QTest::newRow("play") << "P" << false << "Slide 1 of 3"
                              << "a.bmp"
                              << "b.bmp"
                              << "Playing";
        QTest::newRow("a tick") << "PT" << false << "Slide 2 of 3"
                                << "b.bmp"
                                << "c.bmp"
                                << "Playing";
        QTest::newRow("the last slide starts over") << "PTT" << false << "Slide 3 of 3"
                                                    << "c.bmp"
                                                    << "a.bmp"
                                                    << "Playing";
        QTest::newRow("the last slide where the show stops") << "PTT" << true << "Slide 3 of 3"
                                                             << "c.bmp"
                                                             << ""
                                                             << "Playing";
        QTest::newRow("back: the next is the one before") << "B" << false << "Slide 3 of 3"
                                                          << "c.bmp"
                                                          << "b.bmp"
                                                          << "Playing backward";
        QTest::newRow("back to the first where the show stops") << "BTT" << true << "Slide 1 of 3"
                                                                << "a.bmp"
                                                                << ""
                                                                << "Playing backward";
        QTest::newRow("paused") << "PTA" << false << "Slide 2 of 3"
                                << "b.bmp"
                                << "c.bmp"
                                << "Paused";
        QTest::newRow("previous while playing") << "PV" << false << "Slide 3 of 3"
                                                << "c.bmp"
                                                << "a.bmp"
                                                << "Playing";
        QTest::newRow("steps without playing") << "NN" << false << "Slide 2 of 3"
                                               << "b.bmp"
                                               << "c.bmp"
                                               << "Stopped";
        QTest::newRow("stopped: nothing on screen") << "PTS" << false << ""
                                                    << ""
                                                    << ""
                                                    << "Stopped";
        QTest::newRow("played again after a stop") << "PTSP" << false << "Slide 1 of 3"
                                                   << "a.bmp"
                                                   << "b.bmp"
                                                   << "Playing";
    }
    void followsTheShow()
    {
        QFETCH(QString, script);
        QFETCH(bool, stopAtEnd);
        Show show;
        show.playback.setAtEnd(stopAtEnd ? AtEnd::Stop : AtEnd::Restart);
        PresenterModel &model = show.session.presenter();

        show.run(script);

        QTEST(model.slideText(), "slide");
        QTEST(model.fileName(), "file");
        QTEST(nameOf(model.nextPath()), "next");
        QTEST(model.playStateText(), "state");
    }

    // A jump (a double-click on an entry, a number typed in the box) is followed as a
    // step is, and the next slide is counted from where the show jumped to.
    void followsAJump()
    {
        Show show({"a.bmp", "b.bmp", "c.bmp", "d.bmp"});
        PresenterModel &model = show.session.presenter();
        show.run("P");
        show.playback.showEntry(2);
        QCOMPARE(model.slideText(), QStringLiteral("Slide 3 of 4"));
        QCOMPARE(nameOf(model.nextPath()), QStringLiteral("d.bmp"));
        show.playback.setIndexText(QStringLiteral("4"));
        show.playback.goToSlide();
        QCOMPARE(model.fileName(), QStringLiteral("d.bmp"));
        QCOMPARE(nameOf(model.nextPath()), QStringLiteral("a.bmp"));
        QCOMPARE(model.playStateText(), QStringLiteral("Playing"));
    }

    // Shuffled, the slide called next is the one the next tick shows, all the way
    // round and into the next round.
    void nextIsTheShuffledOrdersNext_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::newRow("seed 3") << 3u;
        QTest::newRow("seed 11") << 11u;
        QTest::newRow("seed 29") << 29u;
    }
    void nextIsTheShuffledOrdersNext()
    {
        QFETCH(quint32, seed);
        Show show({"a.bmp", "b.bmp", "c.bmp", "d.bmp", "e.bmp"});
        show.playback.setShuffle(true);
        show.playback.setRandomSource(testing::seededRandom(seed));
        PresenterModel &model = show.session.presenter();
        show.run("P");
        for (int tick = 0; tick < 12; ++tick) {
            const QString next = model.nextPath();
            QVERIFY(!next.isEmpty());
            QVERIFY(next != model.currentPath());
            show.run("T");
            QCOMPARE(model.currentPath(), next);
        }
    }

    // The end of the list or the play order chosen anew while a slide is on screen
    // changes what the presenter calls next at once, and the next tick shows it.
    void theNextFollowsAChoiceMidSlide()
    {
        Show show({"a.bmp", "b.bmp", "c.bmp", "d.bmp", "e.bmp"});
        show.playback.setRandomSource(testing::seededRandom(7));
        PresenterModel &model = show.session.presenter();
        QSignalSpy changed(&model, &PresenterModel::changed);
        show.run("PTTTT");
        QCOMPARE(nameOf(model.nextPath()), QStringLiteral("a.bmp"));
        changed.clear();
        show.playback.setAtEnd(AtEnd::Stop);
        QCOMPARE(model.nextPath(), QString());
        QVERIFY(!changed.isEmpty());
        show.playback.setAtEnd(AtEnd::Restart);
        QCOMPARE(nameOf(model.nextPath()), QStringLiteral("a.bmp"));

        show.run("T"); // a
        show.playback.setShuffle(true);
        const QString shuffled = model.nextPath();
        QVERIFY(!shuffled.isEmpty());
        QVERIFY(shuffled != model.currentPath());
        show.run("T");
        QCOMPARE(model.currentPath(), shuffled);
        show.playback.setShuffle(false);
        const int row = show.playback.currentIndex();
        QCOMPARE(nameOf(model.nextPath()), QStringLiteral("abcde").mid((row + 1) % 5, 1) + ".bmp");
        show.run("T");
        QCOMPARE(show.playback.currentIndex(), (row + 1) % 5);
    }

    // The presenter changes when the picture is on screen, not when it was asked for,
    // so it never runs ahead of the show.
    void changesWhenThePictureIsOnScreen()
    {
        Show show;
        PresenterModel &model = show.session.presenter();
        QSignalSpy changed(&model, &PresenterModel::changed);
        show.run("P");
        show.display.deferred = true;
        show.run("T");
        QCOMPARE(model.slideText(), QStringLiteral("Slide 1 of 3"));
        changed.clear();
        show.display.complete();
        QCOMPARE(model.slideText(), QStringLiteral("Slide 2 of 3"));
        QVERIFY(!changed.isEmpty());
    }

    // "of m" follows the list while the slide stays.
    void countFollowsTheList()
    {
        Show show;
        PresenterModel &model = show.session.presenter();
        show.run("P");
        QSignalSpy changed(&model, &PresenterModel::changed);
        show.list.removeRows(2, 1);
        QVERIFY(!changed.isEmpty());
        QCOMPARE(model.slideText(), QStringLiteral("Slide 1 of 2"));
    }

    // Pictures come only from what the show decoded: nothing is decoded for the
    // presenter, and the next slide's picture appears once the show's decoding ahead
    // has it.
    void picturesComeFromTheShowsDecodes()
    {
        Show show;
        PresenterModel &model = show.session.presenter();
        DecodingPool &pool = show.session.decoding();
        show.run("P");
        pool.waitForIdle();
        QVERIFY(model.currentPicture().isNull());
        QVERIFY(model.nextPicture().isNull());
        QCOMPARE(pool.cachedBytes(), qint64(0));

        // The image window's loader decodes ahead at the show's size.
        PictureLoader showLoader(&pool);
        QSignalSpy changed(&model, &PresenterModel::changed);
        showLoader.prefetch({show.paths.at(1)}, QSize(400, 300));
        QVERIFY(changed.wait());
        QVERIFY(!model.nextPicture().isNull());
        QVERIFY(model.currentPicture().isNull());

        // On the next tick, the picture that was next is the current one at once.
        show.run("T");
        QVERIFY(!model.currentPicture().isNull());
        QVERIFY(model.nextPicture().isNull());
    }

    // What the audience sees of a picture, however it was decoded: the crop of the
    // whole, of a fitted whole at its scale, or of the part a window kept.
    void seenOfADecodedPicture_data()
    {
        QTest::addColumn<QSize>("image"); // the decoded image, of a 2400 x 1400 picture
        QTest::addColumn<QRect>("part");  // where it lies in the picture; null: the whole
        QTest::addColumn<QRect>("seen");
        QTest::addColumn<QRect>("crop"); // in the image's pixels; empty: none of it
        const QRect middle(240, 160, 1920, 1080);
        QTest::newRow("nothing said: all of it")
            << QSize(2400, 1400) << QRect() << QRect() << QRect(0, 0, 2400, 1400);
        QTest::newRow("the whole, its middle seen")
            << QSize(2400, 1400) << QRect() << middle << middle;
        QTest::newRow("fitted at half its size")
            << QSize(1200, 700) << QRect() << middle << QRect(120, 80, 960, 540);
        QTest::newRow("the part a window kept, with a block round")
            << QSize(1936, 1096) << QRect(232, 152, 1936, 1096) << middle
            << QRect(8, 8, 1920, 1080);
        QTest::newRow("a part that holds none of it")
            << QSize(100, 100) << QRect(0, 0, 100, 100) << middle << QRect();
    }
    void seenOfADecodedPicture()
    {
        QFETCH(QSize, image);
        QFETCH(QRect, part);
        QFETCH(QRect, seen);
        QFETCH(QRect, crop);
        DecodedPicture picture;
        picture.image = QImage(image, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                picture.image.setPixel(x, y, qRgb(x % 251, y % 241, (x + y) % 239));
        }
        picture.naturalSize = QSize(2400, 1400);
        picture.part = part;
        picture.wholeSize = part.isNull() ? QSize() : picture.naturalSize;
        const QImage got = seenOf(picture, seen);
        if (crop.isEmpty())
            QVERIFY(got.isNull());
        else
            QCOMPARE(got, picture.image.copy(crop));
    }

    // The slide on screen shows as far as the audience sees it, as the show's window
    // says, before or after it comes on screen; what is said of another picture counts
    // only for that one.
    void theSlideOnScreenIsWhatTheAudienceSees()
    {
        Show show;
        QImage large(QSize(40, 30), QImage::Format_RGB32);
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 40; ++x)
                large.setPixel(x, y, qRgb(x * 6, y * 8, 100));
        }
        const QString path = show.paths.at(0);
        QVERIFY(large.save(path, "BMP"));
        PresenterModel &model = show.session.presenter();
        PictureLoader showLoader(&show.session.decoding());
        QSignalSpy loaded(&showLoader, &PictureLoader::loaded);
        showLoader.request(path, {});
        QVERIFY(loaded.wait(10000));

        model.setSeenPart(path, QRect(10, 5, 20, 10));
        show.run("N");
        QCOMPARE(model.currentPicture(), large.copy(10, 5, 20, 10));
        QSignalSpy changed(&model, &PresenterModel::changed);
        model.setSeenPart(show.paths.at(1), QRect(0, 0, 1, 1));
        QVERIFY(changed.isEmpty());
        QCOMPARE(model.currentPicture(), large.copy(10, 5, 20, 10));
        model.setSeenPart(path, QRect(0, 0, 40, 15));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(model.currentPicture(), large.copy(0, 0, 40, 15));
    }

    // The time the show has run counts playing time only, from the Play that started
    // it; Stop starts it over. The time to the next slide is there only while playing.
    void times()
    {
        Show show;
        PresenterModel &model = show.session.presenter();
        qint64 now = 1000;
        model.setClock([&now] { return now; });
        show.playback.setShowTime(10);

        QCOMPARE(model.runMilliseconds(), qint64(0));
        QVERIFY(!model.untilNextMilliseconds());
        show.run("P");
        now += 4000;
        QCOMPARE(model.runMilliseconds(), qint64(4000));
        const std::optional<qint64> until = model.untilNextMilliseconds();
        QVERIFY(until);
        QVERIFY(*until > 0 && *until <= 10000);

        show.run("A");
        now += 60000;
        QCOMPARE(model.runMilliseconds(), qint64(4000));
        QVERIFY(!model.untilNextMilliseconds());

        show.run("P");
        now += 1500;
        QCOMPARE(model.runMilliseconds(), qint64(5500));

        show.run("S");
        now += 2000;
        QCOMPARE(model.runMilliseconds(), qint64(0));
        QVERIFY(!model.untilNextMilliseconds());
        show.run("P");
        now += 700;
        QCOMPARE(model.runMilliseconds(), qint64(700));
    }

    void place_data()
    {
        QTest::addColumn<QList<QRect>>("areas");
        QTest::addColumn<QRect>("show");
        QTest::addColumn<QRect>("place");
        const QRect laptop(0, 0, 1366, 740); // its task bar left out
        const QRect projector(1366, 0, 1920, 1080);
        QTest::newRow("the show on the projector")
            << QList<QRect>{laptop, projector} << projector << laptop;
        QTest::newRow("the show on the first screen")
            << QList<QRect>{laptop, projector} << QRect(0, 0, 1366, 768) << projector;
        QTest::newRow("three screens, the show in the middle")
            << QList<QRect>{laptop, projector, QRect(3286, 0, 800, 600)} << projector << laptop;
        QTest::newRow("one screen: two thirds of it, centred")
            << QList<QRect>{QRect(0, 0, 1200, 900)} << QRect(0, 0, 1200, 900)
            << QRect(200, 150, 800, 600);
        QTest::newRow("one screen away from the origin")
            << QList<QRect>{QRect(-600, 30, 600, 300)} << QRect(-600, 0, 600, 330)
            << QRect(-500, 80, 400, 200);
        QTest::newRow("no screen") << QList<QRect>{} << QRect() << QRect();
    }
    void place()
    {
        QFETCH(QList<QRect>, areas);
        QFETCH(QRect, show);
        QTEST(presenterViewPlace(areas, show), "place");
    }

    void clockText_data()
    {
        QTest::addColumn<qint64>("milliseconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << qint64(0) << "0:00";
        QTest::newRow("a part of a second is not rounded up") << qint64(59999) << "0:59";
        QTest::newRow("minutes") << qint64(65000) << "1:05";
        QTest::newRow("hours") << qint64(3725000) << "1:02:05";
        QTest::newRow("a clock gone back") << qint64(-5000) << "0:00";
    }
    void clockText()
    {
        QFETCH(qint64, milliseconds);
        QTEST(presenterClockText(milliseconds), "text");
    }

    // The time to the next slide: up to the whole second, so the last second is not
    // shown as nothing left.
    void countdownText_data()
    {
        QTest::addColumn<qint64>("milliseconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("time is up") << qint64(0) << "0:00";
        QTest::newRow("the last millisecond") << qint64(1) << "0:01";
        QTest::newRow("a whole second") << qint64(1000) << "0:01";
        QTest::newRow("just over a second") << qint64(1001) << "0:02";
        QTest::newRow("a minute less a little") << qint64(59999) << "1:00";
        QTest::newRow("overdue") << qint64(-20) << "0:00";
    }
    void countdownText()
    {
        QFETCH(qint64, milliseconds);
        QTEST(presenterCountdownText(milliseconds), "text");
    }
};

QTEST_MAIN(PresenterModelTest)
#include "tst_presenter_model.moc"
