// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/animation.h"
#include "imaging/picture_decoder.h"
#include "support/gif_fixtures.h"
#include "support/gif_writer.h"

#include <QSignalSpy>
#include <QTest>

using namespace vantaloop;
using namespace vantaloop::testing;

namespace {

// Every frame an animation hands out until it is over, or the first `bound` of them.
QList<Shown> playThrough(Animation &animation, int bound = 64)
{
    QList<Shown> shown;
    while (shown.size() < bound) {
        const std::optional<Frame> frame = animation.next();
        if (!frame)
            break;
        shown.append({frame->image.pixel(0, 0), frame->delayMs});
    }
    return shown;
}

// Two frames of one colour each, red then blue, 0.3 s each.
QByteArray twoFrames(int loopCount)
{
    GifPicture picture{QSize(2, 2), {white, red, blue}, 0, loopCount, {}};
    GifBlock first{QRect(0, 0, 2, 2), QByteArray(4, 1), {}, 30};
    GifBlock second{QRect(0, 0, 2, 2), QByteArray(4, 2), {}, 30};
    picture.blocks = {first, second};
    return testing::encodeGif(picture);
}

} // namespace

class AnimationTest : public QObject {
    Q_OBJECT

private slots:
    // Each frame with its own delay, 10 ms and 0 shown for 100 ms. ImageMagick's
    // -loop 2 (two showings in all) is written as one repeat: shown twice, it ends on
    // its last frame. gif2webp makes the same WebP (lossy: its colours come near),
    // with two showings in WebP's count; cjxl makes a JPEG XL of it that loops for
    // ever.
    void framesAndDelaysOfEveryMovingFormat_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QList<Shown>>("expected");
        const QList<Shown> again = QList<Shown>{{red, 200}} + fourFramesAfterTheFirst;
        QTest::newRow("gif") << gifFixture("four-frames-loop-2.gif")
                             << fourFramesAfterTheFirst + again;
        QTest::newRow("webp") << fixture(QStringLiteral("webp/four-frames-loop-2.webp"))
                              << fourFramesAfterTheFirst + again;
        QTest::newRow("jpeg xl") << fixture(QStringLiteral("jxl/animated.jxl"))
                                 << fourFramesAfterTheFirst + again + again + again;
    }
    void framesAndDelaysOfEveryMovingFormat()
    {
        QFETCH(QString, path);
        QFETCH(QList<Shown>, expected);
        auto animation = Animation::open(bytesOf(path), {});
        QVERIFY(animation);
        QCOMPARE(animation->firstDelayMs(), 200);
        QList<Shown> shown = playThrough(*animation, int(expected.size()));
        // Lossy frames: each colour taken as the nearest of the four.
        for (Shown &frame : shown) {
            for (const QRgb colour : {red, lime, blue, white}) {
                if (channelDifference(frame.colour | 0xff000000U, colour) <= 16)
                    frame.colour = colour;
            }
        }
        QCOMPARE(shown, expected);
    }

    // The file's loop count: none (once), N repeats after the first (N + 1 showings),
    // 0 for ever. A file without its trailer is whole and loops like any other.
    void loopCount_data()
    {
        QTest::addColumn<QByteArray>("gif");
        QTest::addColumn<int>("framesAfterTheFirst");
        QTest::newRow("no loop count: once") << twoFrames(-1) << 1;
        QTest::newRow("1: twice") << twoFrames(1) << 3;
        QTest::newRow("3: four times") << twoFrames(3) << 7;
        QTest::newRow("0: for ever") << twoFrames(0) << 64;
        QTest::newRow("no trailer") << twoFrames(1).chopped(1) << 3;
    }
    void loopCount()
    {
        QFETCH(QByteArray, gif);
        QFETCH(int, framesAfterTheFirst);
        auto animation = Animation::open(gif, {});
        QVERIFY(animation);
        const QList<Shown> shown = playThrough(*animation);
        QCOMPARE(shown.size(), framesAfterTheFirst);
        for (qsizetype i = 0; i < shown.size(); ++i)
            QCOMPARE(shown[i], (Shown{i % 2 ? red : blue, 300}));
    }

    // Every frame comes at the size the first is shown at.
    void framesAreFittedLikeTheFirst_data()
    {
        QTest::addColumn<QSize>("fitInto");
        QTest::newRow("natural size") << QSize();
        QTest::newRow("smaller view") << QSize(8, 8);
        QTest::newRow("larger view") << QSize(640, 480);
    }
    void framesAreFittedLikeTheFirst()
    {
        QFETCH(QSize, fitInto);
        const QString path = gifFixture("four-frames-loop-2.gif");
        const DecodedPicture first = decodePicture(path, fitInto);
        QVERIFY(first.animated);
        auto animation = Animation::open(bytesOf(path), fitInto);
        QVERIFY(animation);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(animation->next()->image.size(), first.image.size());
    }

    // A file cut off inside its third frame: the slide shows, the animation ends on
    // the second frame and never shows the broken one.
    void aDamagedFrameEndsTheAnimationOnTheLastGoodOne()
    {
        const QString path = gifFixture("cut-inside-third-frame.gif");
        const DecodedPicture first = decodePicture(path);
        QVERIFY2(first.ok(), qPrintable(first.error));
        QCOMPARE(first.image.pixel(0, 0), red);
        QVERIFY(first.animated);
        auto animation = Animation::open(bytesOf(path), {});
        QVERIFY(animation);
        QCOMPARE(playThrough(*animation), (QList<Shown>{{lime, 500}}));
    }

    // A picture of one block does not animate.
    void stillPicturesDoNotAnimate_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("one frame") << gifFixture("still.gif");
        QTest::newRow("interlaced with transparency") << gifFixture("transparent-interlaced.gif");
        QTest::newRow("not a moving format") << QStringLiteral(VANTALOOP_FIXTURES "/halves.ppm");
        QTest::newRow("still webp") << fixture(QStringLiteral("webp/lossy.webp"));
        QTest::newRow("still jpeg xl") << fixture(QStringLiteral("jxl/lossy.jxl"));
    }

    // Frames that ask for no delay (0, a hundredth, or no graphic control extension at
    // all) are each shown, for 100 ms as in web browsers, not merged into one. Among
    // them ImageMagick's two blocks written without a delay: its white canvas, then
    // the red square it places inside.
    void framesWithoutADelayEachShowFor100Ms_data()
    {
        QTest::addColumn<QByteArray>("gif");
        QTest::addColumn<QList<QRgb>>("colours"); // at the centre, every frame

        const auto threeFrames = [](int delay, bool control) {
            GifPicture picture{QSize(2, 2), {white, red, blue, lime}, 0, -1, {}};
            for (const char index : {1, 2, 3}) {
                GifBlock block{QRect(0, 0, 2, 2), QByteArray(4, index), {}, delay};
                block.control = control;
                picture.blocks.append(block);
            }
            return testing::encodeGif(picture);
        };
        QTest::newRow("zero delays") << threeFrames(0, true) << QList<QRgb>{red, blue, lime};
        QTest::newRow("delays of one hundredth")
            << threeFrames(1, true) << QList<QRgb>{red, blue, lime};
        QTest::newRow("no graphic control extensions")
            << threeFrames(0, false) << QList<QRgb>{red, blue, lime};
        QTest::newRow("ImageMagick, two blocks without a delay")
            << bytesOf(gifFixture("blocks-local-palettes.gif")) << QList<QRgb>{white, red};
    }
    void framesWithoutADelayEachShowFor100Ms()
    {
        QFETCH(QByteArray, gif);
        QFETCH(QList<QRgb>, colours);
        const DecodedPicture first = decodePictureData(gif);
        QVERIFY2(first.ok(), qPrintable(first.error));
        const QPoint centre(first.image.width() / 2, first.image.height() / 2);
        QCOMPARE(first.image.pixel(centre), colours.first());
        QVERIFY(first.animated);
        auto animation = Animation::open(gif, {});
        QVERIFY(animation);
        QCOMPARE(animation->firstDelayMs(), 100);
        // ImageMagick's file loops for ever: its first showing is enough.
        QList<Shown> shown;
        while (shown.size() < colours.size() - 1) {
            const std::optional<Frame> frame = animation->next();
            if (!frame)
                break;
            shown.append({frame->image.pixel(centre), frame->delayMs});
        }
        QList<Shown> expected;
        for (const QRgb colour : colours.sliced(1))
            expected.append({colour, 100});
        QCOMPARE(shown, expected);
    }
    void stillPicturesDoNotAnimate()
    {
        QFETCH(QString, path);
        const DecodedPicture picture = decodePicture(path);
        QVERIFY2(picture.ok(), qPrintable(picture.error));
        QVERIFY(!picture.animated);
        QVERIFY(!Animation::open(bytesOf(path), {}));
    }

    // Playing holds the file, the canvas and its saved area, the frame on screen and
    // the next one; an animation that would hold more than the limit stays still.
    void anAnimationBeyondTheMemoryLimitStaysStill()
    {
        const QByteArray bytes = bytesOf(gifFixture("four-frames-loop-2.gif"));
        const qint64 frame = imageBytes(QSize(16, 12), QImage::Format_ARGB32);
        QVERIFY(Animation::open(bytes, {}, bytes.size() + 4 * frame));
        QVERIFY(!Animation::open(bytes, {}, bytes.size() + 4 * frame - 1));
    }
};

QTEST_GUILESS_MAIN(AnimationTest)
#include "tst_animation.moc"
