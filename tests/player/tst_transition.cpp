// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/transition.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTest>

using namespace vantaloop;

namespace {

const QColor oldColour(200, 40, 0);
const QColor newColour(0, 100, 240);

QImage solid(QSize size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The colour a share of `a` over a share of `b` makes, each channel rounded.
QColor mix(const QColor &a, qreal shareOfA, const QColor &b, qreal shareOfB)
{
    return QColor(qRound(a.red() * shareOfA + b.red() * shareOfB),
                  qRound(a.green() * shareOfA + b.green() * shareOfB),
                  qRound(a.blue() * shareOfA + b.blue() * shareOfB));
}

bool near(const QColor &seen, const QColor &wanted)
{
    return qAbs(seen.red() - wanted.red()) <= 2 && qAbs(seen.green() - wanted.green()) <= 2 &&
           qAbs(seen.blue() - wanted.blue()) <= 2;
}

QString text(const QColor &colour)
{
    return QStringLiteral("(%1, %2, %3)").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

// Where the two pictures stand in the tests: the old at (10, 10) 100 × 80; the new one
// over part of it, and beside it.
const QRect oldPlace(10, 10, 100, 80);
const QRect newPlace(60, 50, 120, 60);
// A point of each part of the covering window, in screen coordinates.
const QPoint both(80, 70);     // under both pictures
const QPoint oldAlone(20, 20); // the old picture alone
const QPoint newAlone(150, 100);
const QPoint neither(150, 20); // inside the covering window, under neither

} // namespace

Q_DECLARE_METATYPE(vantaloop::TransitionStyle)

class TransitionTest : public QObject {
    Q_OBJECT

private slots:
    void namesGoBothWays()
    {
        for (const TransitionStyle style :
             {TransitionStyle::None, TransitionStyle::Crossfade, TransitionStyle::ThroughBlack})
            QCOMPARE(transitionFromName(transitionName(style)), style);
        QCOMPARE(transitionName(TransitionStyle::ThroughBlack), QStringLiteral("black"));
        QCOMPARE(transitionFromName(QStringLiteral("Crossfade")), std::nullopt);
        QCOMPARE(transitionFromName(QString()), std::nullopt);
    }

    // Seconds as a user types them; anything outside 0.1 to 2 s is refused, not clamped.
    void transitionTime_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("milliseconds"); // -1: refused
        QTest::newRow("shortest") << "0.1" << 100;
        QTest::newRow("longest") << "2" << 2000;
        QTest::newRow("half") << " 0.5 " << 500;
        QTest::newRow("a millisecond's rounding") << "1.2345" << 1235;
        QTest::newRow("too short") << "0.09" << -1;
        QTest::newRow("too long") << "2.001" << -1;
        QTest::newRow("zero") << "0" << -1;
        QTest::newRow("negative") << "-1" << -1;
        QTest::newRow("a word") << "fast" << -1;
        QTest::newRow("a number and more") << "1s" << -1;
        QTest::newRow("infinite") << "inf" << -1;
        QTest::newRow("not a number") << "nan" << -1;
        QTest::newRow("nothing") << "" << -1;
    }
    void transitionTime()
    {
        QFETCH(QString, typed);
        QFETCH(int, milliseconds);
        QCOMPARE(transitionTimeFromText(typed).value_or(-1), milliseconds);
    }

    // The frame at each moment, in each part of the window that covers both pictures:
    // a crossfade mixes the two where they overlap and fades either alone to or from
    // black; through black, the old fades out wholly before the new fades in.
    void frames_data()
    {
        QTest::addColumn<TransitionStyle>("style");
        QTest::addColumn<qreal>("progress");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QColor>("wanted");
        const QColor black(0, 0, 0);
        const struct {
            TransitionStyle style;
            const char *name;
        } styles[] = {{TransitionStyle::Crossfade, "crossfade"},
                      {TransitionStyle::ThroughBlack, "black"}};
        for (const auto &[style, name] : styles) {
            // The ends are the two pictures alone, whatever the style.
            QTest::addRow("%s at the start, both", name) << style << 0.0 << both << oldColour;
            QTest::addRow("%s at the start, new alone", name) << style << 0.0 << newAlone << black;
            QTest::addRow("%s at the end, both", name) << style << 1.0 << both << newColour;
            QTest::addRow("%s at the end, old alone", name) << style << 1.0 << oldAlone << black;
            QTest::addRow("%s never under neither", name) << style << 0.5 << neither << black;
        }
        QTest::newRow("crossfade halfway, both")
            << TransitionStyle::Crossfade << 0.5 << both << mix(oldColour, 0.5, newColour, 0.5);
        QTest::newRow("crossfade a quarter, both")
            << TransitionStyle::Crossfade << 0.25 << both << mix(oldColour, 0.75, newColour, 0.25);
        QTest::newRow("crossfade halfway, old alone")
            << TransitionStyle::Crossfade << 0.5 << oldAlone << mix(oldColour, 0.5, black, 0);
        QTest::newRow("crossfade halfway, new alone")
            << TransitionStyle::Crossfade << 0.5 << newAlone << mix(newColour, 0.5, black, 0);
        QTest::newRow("black a quarter, both")
            << TransitionStyle::ThroughBlack << 0.25 << both << mix(oldColour, 0.5, black, 0);
        QTest::newRow("black halfway, both")
            << TransitionStyle::ThroughBlack << 0.5 << both << black;
        QTest::newRow("black three quarters, both")
            << TransitionStyle::ThroughBlack << 0.75 << both << mix(newColour, 0.5, black, 0);
        QTest::newRow("black three quarters, old alone")
            << TransitionStyle::ThroughBlack << 0.75 << oldAlone << black;
    }
    void frames()
    {
        QFETCH(TransitionStyle, style);
        QFETCH(qreal, progress);
        QFETCH(QPoint, at);
        QFETCH(QColor, wanted);
        const TransitionScene scene{solid(oldPlace.size(), oldColour), oldPlace,
                                    solid(newPlace.size(), newColour), newPlace};
        QCOMPARE(scene.area(), QRect(10, 10, 170, 100));
        // Filled white first: every pixel of the frame must be drawn.
        QImage frame = solid(scene.area().size(), Qt::white);
        {
            QPainter painter(&frame);
            paintTransitionFrame(painter, style, progress, scene);
        }
        const QColor seen = frame.pixelColor(at - scene.area().topLeft());
        QVERIFY2(near(seen, wanted),
                 qPrintable(text(seen) + QStringLiteral(" wanted ") + text(wanted)));
    }

    // Pictures drawn for a scaled screen stand at their logical place and size.
    void devicePixelsKeepTheirPlace()
    {
        QImage from = solid(oldPlace.size() * 2, oldColour);
        from.setDevicePixelRatio(2);
        QImage to = solid(newPlace.size() * 2, newColour);
        to.setDevicePixelRatio(2);
        const TransitionScene scene{from, oldPlace, to, newPlace};
        QImage frame = solid(scene.area().size() * 2, Qt::white);
        frame.setDevicePixelRatio(2);
        {
            QPainter painter(&frame);
            paintTransitionFrame(painter, TransitionStyle::Crossfade, 1.0, scene);
        }
        // The new picture starts at device pixel 100 (logical 50) and reaches the
        // frame's far corner, drawn one picture pixel to one device pixel.
        QVERIFY(near(frame.pixelColor(99, 100), Qt::black));
        QVERIFY(near(frame.pixelColor(100, 100), newColour));
        QVERIFY(near(frame.pixelColor(339, 199), newColour));
    }
};

QTEST_MAIN(TransitionTest)
#include "tst_transition.moc"
