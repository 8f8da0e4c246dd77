// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/toolbar_logic.h"

#include <QTest>

using namespace vantaloop::toolbar;

// Registers the enumeration with Qt's meta-type system so it can be a data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(ToolbarPlace)

class ToolbarLogicTest : public QObject {
    Q_OBJECT

private slots:
    // Each row is a show state number and the six expected flags in the order of the trailing
    // comment; in every row each plain button and its "On" twin show exactly one, so state 1 shows
    // PlayOn in place of Play and leaves Pause and Back plain.
    void twins_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QList<bool>>("visible"); // Play PlayOn Pause PauseOn Back BackOn
        QTest::newRow("stopped") << 0 << QList<bool>{true, false, true, false, true, false};
        QTest::newRow("forward") << 1 << QList<bool>{false, true, true, false, true, false};
        QTest::newRow("paused") << 2 << QList<bool>{true, false, false, true, true, false};
        QTest::newRow("backward") << 3 << QList<bool>{true, false, true, false, false, true};
    }
    void twins()
    {
        QFETCH(int, state);
        QFETCH(QList<bool>, visible);
        const auto t = twinVisibility(state);
        // States 0 to 3 must yield a value; only then is it dereferenced below.
        QVERIFY(t);
        // The braced list is wrapped in parentheses so the macro does not split it at its commas.
        QCOMPARE((QList<bool>{t->play, t->playOn, t->pause, t->pauseOn, t->back, t->backOn}),
                 visible);
    }
    // State 4, past the four in the table, yields an empty result rather than a set of flags.
    void otherStatesChangeNothing() { QVERIFY(!twinVisibility(4)); }

    void placement_data()
    {
        QTest::addColumn<ToolbarPlace>("place");
        QTest::addColumn<bool>("recording");
        QTest::addColumn<QPoint>("current");
        QTest::addColumn<QRect>("expected");
        // With the 800 × 600 screen and the 142 × 26 window of the non-recording rows, the
        // bottom-right corner is at 800 − 142 = 658 and 600 − 26 = 574.
        const QPoint bottomRight(658, 574);
        const auto keep = ToolbarPlace::KeepCorner;
        // The null current point shows that BottomRight does not depend on a previous position.
        QTest::newRow("start-up corner")
            << ToolbarPlace::BottomRight << false << QPoint() << QRect(658, 574, 142, 26);
        QTest::newRow("top left") << ToolbarPlace::TopLeft << false << bottomRight
                                  << QRect(0, 0, 142, 26);
        QTest::newRow("top right")
            << ToolbarPlace::TopRight << false << bottomRight << QRect(658, 0, 142, 26);
        QTest::newRow("bottom left")
            << ToolbarPlace::BottomLeft << false << bottomRight << QRect(0, 574, 142, 26);
        // Recording makes the window 165 wide, 23 more; kept on the right, x becomes 800 − 165 =
        // 635 so the right edge stays at the screen's edge.
        QTest::newRow("record on the right widens leftward")
            << keep << true << bottomRight << QRect(635, 574, 165, 26);
        QTest::newRow("record on the left widens rightward")
            << keep << true << QPoint(0, 574) << QRect(0, 574, 165, 26);
        // Coming from a recording-width window at 635, the narrower 142 window moves to 658,
        // keeping its right edge at 800 and y at 0.
        QTest::newRow("record off on the right stays flush")
            << keep << false << QPoint(635, 0) << QRect(658, 0, 142, 26);
    }
    void placement()
    {
        QFETCH(ToolbarPlace, place);
        QFETCH(bool, recording);
        QFETCH(QPoint, current);
        QFETCH(QRect, expected);
        // Every row passes the same size; only the recording flag changes the result, 142 × 26 off
        // and 165 × 26 on.
        const QSize window = floatingWindowSize(QSize(23, 22), recording);
        QCOMPARE(QRect(floatingPosition(place, window, QSize(800, 600), current), window),
                 expected);
    }

    // Without a window manager the toolbar goes back above the program's windows as they
    // come up: the picture, the presenter view, the main window, dialogs and tool
    // windows; not above its own popup menu, a tooltip or a window that stays on top
    // itself (the welcome screen).
    void whatGoesUnderTheToolbar_data()
    {
        QTest::addColumn<Qt::WindowFlags>("flags");
        QTest::addColumn<bool>("under");
        QTest::newRow("a window") << Qt::WindowFlags(Qt::Window) << true;
        QTest::newRow("the frameless picture window")
            << (Qt::Window | Qt::FramelessWindowHint) << true;
        QTest::newRow("a dialog") << Qt::WindowFlags(Qt::Dialog) << true;
        QTest::newRow("a tool window") << Qt::WindowFlags(Qt::Tool) << true;
        QTest::newRow("a menu") << Qt::WindowFlags(Qt::Popup) << false;
        QTest::newRow("a tooltip") << Qt::WindowFlags(Qt::ToolTip) << false;
        QTest::newRow("a splash screen") << Qt::WindowFlags(Qt::SplashScreen) << false;
        // Compared with the frameless picture row, the stays-on-top hint alone keeps this window
        // out from under the toolbar.
        QTest::newRow("a window on top of its own")
            << (Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) << false;
        QTest::newRow("the toolbar itself")
            << (Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) << false;
    }
    void whatGoesUnderTheToolbar()
    {
        QFETCH(Qt::WindowFlags, flags);
        QTEST(goesUnderToolbar(flags), "under");
    }
};

// Runs the tests with a core application only, no GUI; the moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(ToolbarLogicTest)
#include "tst_toolbar_logic.moc"
