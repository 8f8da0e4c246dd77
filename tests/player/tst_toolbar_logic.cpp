// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/toolbar_logic.h"

#include <QTest>

using namespace vantaloop::toolbar;

Q_DECLARE_METATYPE(ToolbarPlace)

class ToolbarLogicTest : public QObject {
    Q_OBJECT

private slots:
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
        QVERIFY(t);
        QCOMPARE((QList<bool>{t->play, t->playOn, t->pause, t->pauseOn, t->back, t->backOn}),
                 visible);
    }
    void otherStatesChangeNothing() { QVERIFY(!twinVisibility(4)); }

    void placement_data()
    {
        QTest::addColumn<ToolbarPlace>("place");
        QTest::addColumn<bool>("recording");
        QTest::addColumn<QPoint>("current");
        QTest::addColumn<QRect>("expected");
        const QPoint bottomRight(658, 574);
        const auto keep = ToolbarPlace::KeepCorner;
        QTest::newRow("start-up corner")
            << ToolbarPlace::BottomRight << false << QPoint() << QRect(658, 574, 142, 26);
        QTest::newRow("top left") << ToolbarPlace::TopLeft << false << bottomRight
                                  << QRect(0, 0, 142, 26);
        QTest::newRow("top right")
            << ToolbarPlace::TopRight << false << bottomRight << QRect(658, 0, 142, 26);
        QTest::newRow("bottom left")
            << ToolbarPlace::BottomLeft << false << bottomRight << QRect(0, 574, 142, 26);
        QTest::newRow("record on the right widens leftward")
            << keep << true << bottomRight << QRect(635, 574, 165, 26);
        QTest::newRow("record on the left widens rightward")
            << keep << true << QPoint(0, 574) << QRect(0, 574, 165, 26);
        QTest::newRow("record off on the right stays flush")
            << keep << false << QPoint(635, 0) << QRect(658, 0, 142, 26);
    }
    void placement()
    {
        QFETCH(ToolbarPlace, place);
        QFETCH(bool, recording);
        QFETCH(QPoint, current);
        QFETCH(QRect, expected);
        const QSize window = floatingWindowSize(QSize(23, 22), recording);
        QCOMPARE(QRect(floatingPosition(place, window, QSize(800, 600), current), window),
                 expected);
    }
};

QTEST_GUILESS_MAIN(ToolbarLogicTest)
#include "tst_toolbar_logic.moc"
