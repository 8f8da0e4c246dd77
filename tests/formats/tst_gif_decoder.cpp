// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/gif_decoder.h"
#include "support/gif_writer.h"

#include <QTest>

using namespace vantaloop;
using testing::GifBlock;
using testing::GifPicture;

namespace {

const QRgb red = qRgb(255, 0, 0);
const QRgb green = qRgb(0, 255, 0);
const QRgb blue = qRgb(0, 0, 255);
const QRgb white = qRgb(255, 255, 255);

// Builds a block over area with every pixel set to index, and palette as the block's own colour
// table when given. The width is widened to qsizetype before multiplying, so the product cannot
// overflow int.
GifBlock filled(QRect area, char index, QList<QRgb> palette = {})
{
    return {area, QByteArray(qsizetype(area.width()) * area.height(), index), std::move(palette)};
}

} // namespace

class GifDecoderTest : public QObject {
    Q_OBJECT

private slots:
    // The first frame as a still shows it: every pixel defined, every block drawn.
    void firstFrame_data()
    {
        QTest::addColumn<QByteArray>("gif");
        QTest::addColumn<QList<QPoint>>("points");
        QTest::addColumn<QList<QRgb>>("colours");

        // The third field is the canvas background index. Here it is 1, green, which shows
        // wherever the first block does not reach.
        GifPicture small{QSize(8, 8), {white, green}, 1, -1, {}};
        small.blocks = {filled(QRect(2, 2, 3, 3), 0, {red, blue})};
        // (3,3) lies inside the 3×3 block at (2,2) and takes red from the block's own table. (5,2)
        // lies just right of the block, and (0,0) and (7,7) lie outside it, so all three read the
        // background green.
        QTest::newRow("first block smaller than the canvas, with its own colours")
            << testing::encodeGif(small) << QList<QPoint>{{3, 3}, {0, 0}, {7, 7}, {5, 2}}
            << QList<QRgb>{red, green, green, green};

        GifPicture several{QSize(8, 4), {white, red, blue}, 0, -1, {}};
        several.blocks = {filled(QRect(0, 0, 4, 4), 1), filled(QRect(4, 0, 4, 4), 2)};
        // Only the first block is drawn, so the right half, x 4 to 7, stays background index 0,
        // which is white.
        QTest::newRow("several blocks: the first alone")
            << testing::encodeGif(several) << QList<QPoint>{{0, 0}, {3, 3}, {4, 0}, {7, 3}}
            << QList<QRgb>{red, red, white, white};

        GifPicture outside{QSize(4, 4), {white, red}, 0, -1, {}};
        outside.blocks = {filled(QRect(2, 2, 6, 6), 1)};
        // The block spans (2,2) to (7,7) on a 4×4 canvas. Only its part inside the canvas is
        // drawn, so (3,3) is red and (1,1) stays white.
        QTest::newRow("block reaching past the canvas")
            << testing::encodeGif(outside) << QList<QPoint>{{1, 1}, {3, 3}}
            << QList<QRgb>{white, red};
    }
    void firstFrame()
    {
        QFETCH(QByteArray, gif);
        QFETCH(QList<QPoint>, points);
        QFETCH(QList<QRgb>, colours);
        const DecodedPicture decoded = gif::decodeFirstFrame(gif, DecodeLimitBytes);
        QVERIFY2(decoded.ok(), qPrintable(decoded.error));
        for (qsizetype i = 0; i < points.size(); ++i)
            QCOMPARE(decoded.image.pixel(points[i]), colours[i]);
    }

    // Cases in the manner of pygif's GIF test suite, built with giflib: every image
    // block is a frame, drawn over what the blocks before it left, whatever its delay
    // and whether or not a graphic control extension comes before it. Each frame
    // carries the file's delay (0 where it gives none).
    void everyBlockIsAFrame_data()
    {
        QTest::addColumn<QByteArray>("gif");
        QTest::addColumn<QList<int>>("delays");
        QTest::addColumn<QList<QPoint>>("points");
        QTest::addColumn<QList<QList<QRgb>>>("frames"); // each frame's colours at the points

        const QList<QPoint> corner{{0, 0}};
        const QList<QList<QRgb>> fourColours{{red}, {blue}, {green}, {white}};
        // Builds a 2×2 animation of four full-canvas blocks with indexes 1, 2, 3 and 0, giving
        // red, blue, green and white in turn. delay is in hundredths of a second, and control says
        // whether each block gets a graphic control extension.
        const auto fourFrames = [](int delay, bool control) {
            GifPicture picture{QSize(2, 2), {white, red, blue, green}, 0, 0, {}};
            for (const char index : {1, 2, 3, 0}) {
                GifBlock block = filled(QRect(0, 0, 2, 2), index);
                block.delay = delay;
                block.control = control;
                picture.blocks.append(block);
            }
            return testing::encodeGif(picture);
        };
        // GIF delays count hundredths of a second, so 50 becomes 500 ms and 1 becomes 10 ms.
        QTest::newRow("animation")
            << fourFrames(50, true) << QList<int>{500, 500, 500, 500} << corner << fourColours;
        QTest::newRow("animation, zero delays")
            << fourFrames(0, true) << QList<int>{0, 0, 0, 0} << corner << fourColours;
        QTest::newRow("animation, delays of one hundredth")
            << fourFrames(1, true) << QList<int>{10, 10, 10, 10} << corner << fourColours;
        // Without extensions there is no delay to read, so each frame carries 0.
        QTest::newRow("animation, no graphic control extensions")
            << fourFrames(0, false) << QList<int>{0, 0, 0, 0} << corner << fourColours;

        // pygif's "animation-multi-image": a block without an extension, then one
        // with a delay, twice.
        const QRgb black = qRgb(0, 0, 0);
        GifPicture multi{QSize(2, 1), {black, white, red}, 0, 0, {}};
        // Builds a 2×1 block from two palette indexes, so the expected colours at (0,0) and (1,0)
        // follow directly from left and right.
        const auto pair = [](char left, char right, int delay, bool control) {
            GifBlock block{QRect(0, 0, 2, 1), QByteArray().append(left).append(right), {}, delay};
            block.control = control;
            return block;
        };
        multi.blocks = {pair(0, 2, 0, false), pair(0, 1, 50, true), pair(2, 0, 0, false),
                        pair(1, 0, 50, true)};
        QTest::newRow("multi-image frames")
            << testing::encodeGif(multi) << QList<int>{0, 500, 0, 500}
            << QList<QPoint>{{0, 0}, {1, 0}}
            << QList<QList<QRgb>>{{black, red}, {black, white}, {red, black}, {white, black}};

        // pygif's "images-combine": four one-pixel blocks, no extensions.
        GifPicture combine{QSize(2, 2), {white, red, green, blue, black}, 0, -1, {}};
        // Each block sets one pixel, so each frame adds one colour to the last. Pixels not yet
        // drawn show the background, white.
        combine.blocks = {filled(QRect(0, 0, 1, 1), 1), filled(QRect(1, 0, 1, 1), 2),
                          filled(QRect(0, 1, 1, 1), 3), filled(QRect(1, 1, 1, 1), 4)};
        for (GifBlock &block : combine.blocks)
            block.control = false;
        QTest::newRow("images combining") << testing::encodeGif(combine) << QList<int>{0, 0, 0, 0}
                                          << QList<QPoint>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}
                                          << QList<QList<QRgb>>{{red, white, white, white},
                                                                {red, green, white, white},
                                                                {red, green, blue, white},
                                                                {red, green, blue, black}};

        GifPicture restored{QSize(4, 4), {white, red, blue}, 0, -1, {}};
        GifBlock under = filled(QRect(0, 0, 4, 4), 1);
        GifBlock passing = filled(QRect(0, 0, 2, 2), 2);
        // The middle block is undone after it is shown. The third frame therefore has the red that
        // was under it back at (0,0), and adds its own blue at (3,3).
        passing.disposal = DISPOSE_PREVIOUS;
        restored.blocks = {under, passing, filled(QRect(2, 2, 2, 2), 2)};
        QTest::newRow("a block restored to what was under it")
            << testing::encodeGif(restored) << QList<int>{0, 0, 0} << QList<QPoint>{{0, 0}, {3, 3}}
            << QList<QList<QRgb>>{{red, red}, {blue, red}, {red, blue}};

        GifPicture cleared{QSize(4, 4), {white, red, blue}, 0, -1, {}};
        GifBlock wiped = filled(QRect(0, 0, 2, 2), 1);
        // The first block's area is wiped to the background before the second block is drawn, so
        // (0,0) turns white in the second frame.
        wiped.disposal = DISPOSE_BACKGROUND;
        cleared.blocks = {wiped, filled(QRect(2, 2, 2, 2), 2)};
        QTest::newRow("a block cleared to the background")
            << testing::encodeGif(cleared) << QList<int>{0, 0} << QList<QPoint>{{0, 0}, {3, 3}}
            << QList<QList<QRgb>>{{red, white}, {white, blue}};
    }
    void everyBlockIsAFrame()
    {
        QFETCH(QByteArray, gif);
        QFETCH(QList<int>, delays);
        QFETCH(QList<QPoint>, points);
        QFETCH(QList<QList<QRgb>>, frames);
        gif::Decoder decoder(gif, DecodeLimitBytes);
        QList<int> readDelays;
        QList<QList<QRgb>> read;
        // nextFrame returns empty both at the end and on a failure. The failure check after the
        // loop tells the two apart.
        while (const std::optional<Frame> frame = decoder.nextFrame()) {
            // The whole file is given here, so no frame may be reported as cut off.
            QVERIFY(frame->whole);
            readDelays.append(frame->delayMs);
            QList<QRgb> colours;
            for (const QPoint at : points)
                colours.append(frame->image.pixel(at));
            read.append(colours);
        }
        QCOMPARE(decoder.failure(), DecodeFailure::None);
        QCOMPARE(read, frames);
        QCOMPARE(readDelays, delays);

        // A still shows the first frame, and knows more follow.
        const DecodedPicture still = gif::decodeFirstFrame(gif, DecodeLimitBytes);
        QVERIFY2(still.ok(), qPrintable(still.error));
        // Every case holds more than one block, so the still must be flagged as animated.
        QVERIFY(still.animated);
        for (qsizetype i = 0; i < points.size(); ++i)
            QCOMPARE(still.image.pixel(points[i]), frames.first()[i]);
    }

    // Frames carry their delays; the loop count is read.
    void framesWithDelaysAndLoopCount()
    {
        GifPicture animation{QSize(2, 2), {white, red, blue}, 0, 0, {}};
        GifBlock first = filled(QRect(0, 0, 2, 2), 1);
        first.delay = 25;
        GifBlock second = filled(QRect(0, 0, 1, 1), 2);
        second.delay = 50;
        animation.blocks = {first, second};
        const QByteArray bytes = testing::encodeGif(animation);
        gif::Decoder decoder(bytes, DecodeLimitBytes);
        const auto one = decoder.nextFrame();
        QVERIFY(one);
        // first.delay of 25 hundredths reads as 250 ms.
        QCOMPARE(one->delayMs, 250);
        QCOMPARE(one->image.pixel(0, 0), red);
        // The loop count must already be available once the first frame has been read.
        QCOMPARE(decoder.loopCount(), 0);
        const auto two = decoder.nextFrame();
        QVERIFY(two);
        QCOMPARE(two->delayMs, 500);
        QCOMPARE(two->image.pixel(0, 0), blue);
        // The second block covers only (0,0), so (1,1) keeps the red of the first frame.
        QCOMPARE(two->image.pixel(1, 1), red);
        // With two blocks, a third call must return empty, and must do so without a failure.
        QVERIFY(!decoder.nextFrame());
        QCOMPARE(decoder.failure(), DecodeFailure::None);
    }

    // Reading on to the next frame's block to learn whether it exists leaves that
    // frame whole; frames say whether the file broke off inside them.
    void wholeFramesAndDamage_data()
    {
        QTest::addColumn<QByteArray>("gif");
        QTest::addColumn<QList<bool>>("whole");
        QTest::addColumn<bool>("damaged");
        GifPicture three{QSize(64, 64), {white, red, blue}, 0, -1, {}};
        GifBlock noisy = filled(QRect(0, 0, 64, 64), 1, {white, red, blue});
        for (int i = 0; i < noisy.indexes.size(); ++i) // compresses poorly
            noisy.indexes[i] = char(((i * 7) ^ (i / 64)) % 3);
        noisy.delay = 10;
        GifBlock first = filled(QRect(0, 0, 2, 2), 1);
        first.delay = 10;
        GifBlock second = filled(QRect(0, 0, 1, 1), 2);
        second.delay = 20;
        three.blocks = {first, second, noisy};
        const QByteArray bytes = testing::encodeGif(three);
        QTest::newRow("whole file") << bytes << QList<bool>{true, true, true} << false;
        // Dropping the last byte removes only the trailer. All frames are still complete, so this
        // does not count as damage.
        QTest::newRow("no trailer") << bytes.chopped(1) << QList<bool>{true, true, true} << false;
        // Cutting 100 bytes lands inside the third block, because its poorly compressing indexes
        // take more than that. The first two frames stay whole, and the decoder must report
        // damage.
        QTest::newRow("cut inside the third frame")
            << bytes.chopped(100) << QList<bool>{true, true, false} << true;
    }
    void wholeFramesAndDamage()
    {
        QFETCH(QByteArray, gif);
        QFETCH(QList<bool>, whole);
        QFETCH(bool, damaged);
        gif::Decoder decoder(gif, DecodeLimitBytes);
        QList<bool> read;
        std::optional<Frame> frame = decoder.nextFrame();
        while (frame) {
            read.append(frame->whole);
            // hasAnotherFrame looks ahead. It is true after each frame except the last one in the
            // expected list.
            QCOMPARE(decoder.hasAnotherFrame(), read.size() < whole.size());
            if (read.size() == 1)
                QCOMPARE(frame->image.pixel(1, 1), red);
            frame = decoder.nextFrame();
            // read has exactly one entry here only when frame now holds the second frame. Its 20
            // hundredths give 200 ms, (0,0) is the second block's blue, and (1,1) keeps the first
            // block's red.
            if (read.size() == 1) { // the second frame, read after looking ahead
                QCOMPARE(frame->delayMs, 200);
                QCOMPARE(frame->image.pixel(0, 0), blue);
                QCOMPARE(frame->image.pixel(1, 1), red);
            }
        }
        QCOMPARE(read, whole);
        // damaged() flags a file that broke off inside a frame. failure() still stays None,
        // because frames were produced.
        QCOMPARE(decoder.damaged(), damaged);
        QCOMPARE(decoder.failure(), DecodeFailure::None);
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("gif");
        QTest::addColumn<DecodeFailure>("failure");
        GifPicture plain{QSize(4, 4), {white, red}, 0, -1, {filled(QRect(0, 0, 4, 4), 1)}};
        const QByteArray bytes = testing::encodeGif(plain);
        // The first 20 bytes end before any image block, so there is no frame to show and the file
        // counts as damaged.
        QTest::newRow("cut off before the first block")
            << bytes.first(20) << DecodeFailure::Damaged;
        // Even at one byte a pixel, 65535 × 65535 is about 4.3 billion bytes, far past the 64 ×
        // 1024 × 1024 = 67,108,864 bytes the failures test allows, so the canvas is refused as too
        // large.
        plain.canvas = QSize(65535, 65535);
        QTest::newRow("canvas too large") << testing::encodeGif(plain) << DecodeFailure::TooLarge;
    }
    void failures()
    {
        QFETCH(QByteArray, gif);
        QFETCH(DecodeFailure, failure);
        const DecodedPicture decoded = gif::decodeFirstFrame(gif, qint64(64) * 1024 * 1024);
        QVERIFY(!decoded.ok());
        QCOMPARE(decoded.failure, failure);
    }

    // A block cut off keeps the lines read; the rest is the canvas's colour.
    void cutOffBlockKeepsItsLines()
    {
        GifPicture plain{QSize(64, 64), {white, red, blue}, 0, -1, {}};
        GifBlock block = filled(QRect(0, 0, 64, 64), 1);
        // Pixels from 64 onward take index 2 or 1 from the mixed pattern, while the first 64, one
        // full line, stay 1, which is red.
        for (int i = 64; i < block.indexes.size(); ++i) // a pattern that compresses poorly
            block.indexes[i] = char(((i * 7) ^ (i / 64)) % 3 ? 2 : 1);
        plain.blocks = {block};
        const QByteArray bytes = testing::encodeGif(plain);
        const DecodedPicture decoded =
            gif::decodeFirstFrame(bytes.first(bytes.size() / 2), DecodeLimitBytes);
        QVERIFY2(decoded.ok(), qPrintable(decoded.error));
        // The first line was decoded before the cut, so it keeps its red. The last line was never
        // reached, so it shows background index 0, white.
        QCOMPARE(decoded.image.pixel(0, 0), red);
        QCOMPARE(decoded.image.pixel(63, 63), white);
    }
};

QTEST_GUILESS_MAIN(GifDecoderTest)
#include "tst_gif_decoder.moc"
