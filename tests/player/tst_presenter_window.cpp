// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/picture_loader.h"
#include "player/presenter_model.h"
#include "player/presenter_window.h"
#include "support/layout_check.h"
#include "support/show_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

using namespace vantaloop;
using vantaloop::testing::Show;

namespace {

// What a screen reader reads of a part of the window.
QString readOut(QWidget *part, QAccessible::Text text)
{
    return QAccessible::queryAccessibleInterface(part)->text(text);
}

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
        show.run("PT");
        PresenterWindow window(&show.session.presenter());
        QCOMPARE(window.accessibleName(), QStringLiteral("Presenter View"));
        const QList<QWidget *> parts = window.findChildren<QWidget *>();
        int named = 0;
        for (QWidget *part : parts) {
            if (part->objectName().isEmpty() || part->objectName().startsWith(u"qt_"))
                continue;
            QVERIFY2(!readOut(part, QAccessible::Name).isEmpty(), qPrintable(part->objectName()));
            ++named;
        }
        QVERIFY(named >= 10); // the texts, the two pictures, the toolbar and Close
    }

    // The texts are read out as they stand, the slide, the times and the next slide's
    // name, each with what it is as its description; they follow the show.
    void theTextsAreReadOut_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("description");
        QTest::newRow("slide") << "lblSlide"
                               << "Slide";
        QTest::newRow("file") << "lblFile"
                              << "File name";
        QTest::newRow("state") << "lblState"
                               << "Play state";
        QTest::newRow("show time") << "lblRun"
                                   << "Show time";
        QTest::newRow("until the next") << "lblUntil"
                                        << "Time to the next slide";
        QTest::newRow("next slide") << "lblNext"
                                    << "Next slide";
    }
    void theTextsAreReadOut()
    {
        QFETCH(QString, label);
        QFETCH(QString, description);
        Show show;
        show.playback.setShowTime(5);
        PresenterWindow window(&show.session.presenter());
        auto *text = window.findChild<QLabel *>(label);
        QVERIFY(text);
        for (const QString &script : {QStringLiteral("PT"), QStringLiteral("T")}) {
            show.run(script);
            QVERIFY(!text->text().isEmpty());
            QCOMPARE(readOut(text, QAccessible::Name), text->text());
            QCOMPARE(readOut(text, QAccessible::Description), description);
        }
    }

    // Where no window manager draws a title bar the view has a way out: its Close
    // button, reached by Tab, and Esc wherever the keyboard is in it. Esc there never
    // stops the show, and the Stop button's tooltip names no key.
    void closesByButtonAndEsc_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::newRow("Close") << true;
        QTest::newRow("Esc") << false;
    }
    void closesByButtonAndEsc()
    {
        QFETCH(bool, byButton);
        Show show;
        show.run("P");
        PresenterWindow window(&show.session.presenter());
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *close = window.findChild<QPushButton *>(QStringLiteral("cmdClose"));
        QVERIFY(close && close->isVisible());
        QCOMPARE(readOut(close, QAccessible::Name), QStringLiteral("Close"));
        QCOMPARE(close->toolTip(), QStringLiteral("Close (Esc)"));
        QCOMPARE(window.toolBar()->findChild<QAction *>(QStringLiteral("Stop"))->toolTip(),
                 QStringLiteral("Stop"));
        QVERIFY(close->focusPolicy() & Qt::TabFocus);
        QWidget *first = window.toolBar()->widgetForAction(window.toolBar()->actions().first());
        first->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), first);
        if (byButton) {
            for (int i = 0; i < 20 && QApplication::focusWidget() != close; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), close);
            QTest::keyClick(close, Qt::Key_Space);
        } else {
            QTest::keyClick(first, Qt::Key_Escape);
        }
        QVERIFY(!window.isVisible());
        QCOMPARE(show.playback.playState(), PlayState::Forward);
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
