// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/picture_loader.h"
#include "player/presenter_model.h"
#include "player/presenter_window.h"
#include "support/layout_check.h"
#include "support/show_fixture.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

using namespace vantaloop;
using vantaloop::testing::Show;

namespace {

QString textOf(const QWidget &window, const char *name)
{
    const auto *label = window.findChild<QLabel *>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("(no %1)").arg(QLatin1String(name));
}

} // namespace

class PresenterWindowTest : public QObject {
    Q_OBJECT

private slots:
    // At an 11-point desktop font, the texts are whole and nothing overlaps, at the
    // size a screen gives it and at the least it can be made.
    void readableAtElevenPoints_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("a laptop's screen") << QSize(1366, 740);
        QTest::newRow("the least") << QSize();
    }
    void readableAtElevenPoints()
    {
        QFETCH(QSize, size);
        testing::DesktopFont font(11);
        Show show({"a-long-name-from-the-camera-IMG_20260612_143205.bmp", "b.bmp"});
        show.run("PT");
        PresenterWindow window(&show.session.presenter());
        window.show();
        window.resize(size.isValid() ? size : window.minimumSizeHint());
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QStringList faults = testing::layoutFaults(&window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // A screen reader names every part of the window.
    void everyPartNamed()
    {
        Show show;
        PresenterWindow window(&show.session.presenter());
        QCOMPARE(window.accessibleName(), QStringLiteral("Presenter View"));
        const QList<QWidget *> parts = window.findChildren<QWidget *>();
        int named = 0;
        for (const QWidget *part : parts) {
            if (part->objectName().isEmpty() || part->objectName().startsWith(u"qt_"))
                continue;
            QVERIFY2(!part->accessibleName().isEmpty(), qPrintable(part->objectName()));
            ++named;
        }
        QVERIFY(named >= 9); // the texts, the two pictures and the toolbar
    }

    // The window shows what the model says after each command, its title too.
    void followsTheShow_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("slide");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("until");
        QTest::newRow("before the show") << ""
                                         << "Presenter View"
                                         << "No slide on screen"
                                         << "Next: none"
                                         << "Stopped"
                                         << "Next slide in -";
        QTest::newRow("playing") << "PT"
                                 << "Presenter View - Slide 2 of 3"
                                 << "Slide 2 of 3"
                                 << "Next: c.bmp"
                                 << "Playing"
                                 << "Next slide in 0:0";
        QTest::newRow("paused") << "PTA"
                                << "Presenter View - Slide 2 of 3"
                                << "Slide 2 of 3"
                                << "Next: c.bmp"
                                << "Paused"
                                << "Next slide in -";
        QTest::newRow("stopped") << "PTS"
                                 << "Presenter View"
                                 << "No slide on screen"
                                 << "Next: none"
                                 << "Stopped"
                                 << "Next slide in -";
    }
    void followsTheShow()
    {
        QFETCH(QString, script);
        Show show;
        show.playback.setShowTime(5);
        PresenterWindow window(&show.session.presenter());
        show.run(script);
        QTEST(window.windowTitle(), "title");
        QTEST(textOf(window, "lblSlide"), "slide");
        QTEST(textOf(window, "lblNext"), "next");
        QTEST(textOf(window, "lblState"), "state");
        // The time to the next slide counts down from the show time (5 s).
        QFETCH(QString, until);
        QVERIFY2(textOf(window, "lblUntil").startsWith(until),
                 qPrintable(textOf(window, "lblUntil")));
        QVERIFY(textOf(window, "lblRun").startsWith(QStringLiteral("Show time 0:0")));
        // The twin buttons show the play state, as on the other toolbars.
        const auto *paused = window.toolBar()->findChild<QAction *>(QStringLiteral("PauseOn"));
        QVERIFY(paused);
        QCOMPARE(paused->isVisible(), show.playback.playState() == PlayState::Paused);
    }

    // The next slide's picture appears when the show's decoding ahead brings it.
    void nextPictureAppearsWhenDecoded()
    {
        Show show;
        show.run("P");
        PresenterWindow window(&show.session.presenter());
        auto *next = window.findChild<PictureView *>(QStringLiteral("vwrNext"));
        QVERIFY(next);
        QVERIFY(next->picture().isNull());
        PictureLoader showLoader(&show.session.decoding());
        showLoader.prefetch({show.paths.at(1)}, QSize(400, 300));
        QTRY_VERIFY(!next->picture().isNull());
    }
};

QTEST_MAIN(PresenterWindowTest)
#include "tst_presenter_window.moc"
