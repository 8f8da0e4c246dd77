// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/picture_decoder.h"
#include "support/fixtures.h"
#include "support/gif_fixtures.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vantaloop;
using namespace vantaloop::testing;

namespace {

// Where the "halves" picture (24 × 16: red left half, blue right half, a white 4 × 4
// square in the top-left corner) has each colour, at a scale.
struct Halves {
    QPoint corner, left, right;
};

Halves halvesAt(int scale)
{
    return {QPoint(1, 1) * scale, QPoint(8, 10) * scale, QPoint(20, 10) * scale};
}

// The picture of a file, decoded from a copy whose name says another format.
DecodedPicture decodedUnderAnotherName(const QString &path, QSize fitInto = {}, qreal scale = 1)
{
    QTemporaryDir dir;
    const QString renamed = dir.filePath(QStringLiteral("picture.bmp"));
    QFile::copy(path, renamed);
    return decodePicture(renamed, fitInto, scale);
}

} // namespace

class PictureFormatsTest : public QObject {
    Q_OBJECT

private slots:
    // Each format is told by its content, whatever the file's name, and read whole:
    // lossy encoders leave the colours a little off, hence the tolerance.
    void readByContent_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("scale"); // of the halves picture
        QTest::addColumn<bool>("rightTransparent");
        QTest::addColumn<int>("tolerance");
        const auto row = [](const char *name, int scale, bool transparent, int tolerance) {
            QTest::newRow(name) << fixture(QLatin1String(name)) << scale << transparent
                                << tolerance;
        };
        row("png/right-half-transparent.png", 1, true, 0);
        row("png/deep-16-bit.png", 1, false, 0);
        // Qt 6.4's readers misread these layouts; libpng and libtiff read them.
        row("png/deep-16-bit-transparent-colour.png", 1, true, 0);
        row("png/deep-16-bit-transparent-colour-interlaced.png", 1, true, 0);
        row("webp/lossy.webp", 1, false, 24);
        row("webp/lossless-right-half-transparent.webp", 1, true, 0);
        row("tiff/lzw.tif", 1, false, 0);
        row("tiff/deep-16-bit.tif", 1, false, 0);
        row("tiff/deep-16-bit-planar.tif", 1, false, 0);
        row("tiff/deep-16-bit-planar-right-half-transparent.tif", 1, true, 0);
        row("svg/halves.svg", 2, false, 0);
        row("svg/halves.svgz", 2, false, 0);
        row("heif/halves.heic", 1, false, 24);
        row("heif/ten-bit.heic", 1, false, 24);
        row("heif/halves.avif", 1, false, 24);
        row("heif/right-half-transparent.avif", 1, true, 24);
        row("jxl/lossy.jxl", 1, false, 24);
        row("jxl/lossless-right-half-transparent.jxl", 1, true, 0);
    }
    void readByContent()
    {
        QFETCH(QString, path);
        QFETCH(int, scale);
        QFETCH(bool, rightTransparent);
        QFETCH(int, tolerance);
        const DecodedPicture decoded = decodedUnderAnotherName(path);
        QVERIFY2(decoded.ok(), qPrintable(decoded.error));
        QCOMPARE(decoded.image.size(), QSize(24, 16) * scale);
        QCOMPARE(decoded.naturalSize, QSize(24, 16) * scale);
        QVERIFY(!decoded.animated);
        const Halves at = halvesAt(scale);
        const QImage &image = decoded.image;
        QVERIFY(channelDifference(image.pixel(at.corner), white) <= tolerance);
        QVERIFY(channelDifference(image.pixel(at.left), red) <= tolerance);
        if (rightTransparent)
            QCOMPARE(qAlpha(image.pixel(at.right)), 0);
        else
            QVERIFY(channelDifference(image.pixel(at.right), blue) <= tolerance);
    }

    // A grey picture stays grey, one byte a pixel, its numbers as stored: its
    // encoding (gamma 1/2.2, from ImageMagick's PNG) is sRGB's grey.
    void greyJpegXlStaysGrey()
    {
        const DecodedPicture decoded = decodePicture(fixture(QStringLiteral("jxl/grey.jxl")));
        QVERIFY2(decoded.ok(), qPrintable(decoded.error));
        QCOMPARE(decoded.image.format(), QImage::Format_Grayscale8);
        const Halves at = halvesAt(1);
        QCOMPARE(qGray(decoded.image.pixel(at.corner)), 255);
        QCOMPARE(qGray(decoded.image.pixel(at.left)), 54);
        QCOMPARE(qGray(decoded.image.pixel(at.right)), 18);
    }

    // TIFF shows its first page; an animated PNG, which Qt's reader does not play, its
    // first frame (the default image), as a still.
    void firstPageAndFirstFrame_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        QTest::newRow("tiff of two pages")
            << fixture(QStringLiteral("tiff/two-pages-red-then-blue.tif")) << QSize(24, 16);
        QTest::newRow("animated png")
            << fixture(QStringLiteral("png/animated-red-then-blue.apng")) << QSize(16, 12);
    }
    void firstPageAndFirstFrame()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        const DecodedPicture decoded = decodePicture(path);
        QVERIFY2(decoded.ok(), qPrintable(decoded.error));
        QCOMPARE(decoded.image.size(), size);
        QCOMPARE(decoded.image.pixel(5, 5), red);
        QVERIFY(!decoded.animated);
    }

    // The orientation the file gives is applied: the TIFF and JPEG XL tag's
    // orientation 6 (a quarter clockwise), and HEIF's irot box (a quarter
    // anticlockwise), with the natural size the upright size.
    void orientation_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("clockwise");
        QTest::addColumn<int>("tolerance");
        QTest::newRow("tiff") << fixture(QStringLiteral("tiff/orientation-6.tif")) << true << 0;
        QTest::newRow("tiff in separate planes")
            << fixture(QStringLiteral("tiff/deep-16-bit-planar-orientation-6.tif")) << true << 0;
        QTest::newRow("jpeg xl") << fixture(QStringLiteral("jxl/orientation-6.jxl")) << true << 24;
        QTest::newRow("heic") << fixture(QStringLiteral("heif/irot-90.heic")) << false << 24;
        QTest::newRow("avif") << fixture(QStringLiteral("heif/irot-90.avif")) << false << 24;
    }
    void orientation()
    {
        QFETCH(QString, path);
        QFETCH(bool, clockwise);
        QFETCH(int, tolerance);
        const DecodedPicture decoded = decodePicture(path);
        QVERIFY2(decoded.ok(), qPrintable(decoded.error));
        QCOMPARE(decoded.image.size(), QSize(16, 24));
        QCOMPARE(decoded.naturalSize, QSize(16, 24));
        // The left half (red) goes to the top when turned clockwise, to the bottom
        // anticlockwise; the white corner goes with it.
        const QPoint corner = clockwise ? QPoint(14, 1) : QPoint(1, 22);
        const QPoint redAt = clockwise ? QPoint(8, 6) : QPoint(8, 18);
        const QPoint blueAt = clockwise ? QPoint(8, 18) : QPoint(8, 6);
        QVERIFY(channelDifference(decoded.image.pixel(corner), white) <= tolerance);
        QVERIFY(channelDifference(decoded.image.pixel(redAt), red) <= tolerance);
        QVERIFY(channelDifference(decoded.image.pixel(blueAt), blue) <= tolerance);
    }

    // The container's transforms (irot, imir, clap) apply in the order the file lists
    // them, whatever libheif's version does: one listed before the size (ispe), which
    // libheif 1.15 takes for the unturned size (refused as damaged before), and one in a
    // second ipma box, which it leaves undone. Where the halves picture's white corner,
    // its red and its blue half end up (no blue in the crops of its top-left quarter).
    void containerTransforms_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("whiteAt");
        QTest::addColumn<QPoint>("redAt");
        QTest::addColumn<QPoint>("blueAt");
        const auto row = [](const char *name, QSize size, QPoint white, QPoint red, QPoint blue) {
            QTest::newRow(name) << fixture(QStringLiteral("heif/") + QLatin1String(name)) << size
                                << white << red << blue;
        };
        const QSize portrait(16, 24);
        const QSize landscape(24, 16);
        row("irot-before-ispe.heic", portrait, {1, 21}, {8, 17}, {7, 5});
        row("irot-before-ispe.avif", portrait, {1, 21}, {8, 17}, {7, 5});
        row("irot-in-second-ipma.avif", portrait, {1, 21}, {8, 17}, {7, 5});
        row("imir-0.avif", landscape, {1, 13}, {6, 7}, {17, 7});
        row("imir-1.avif", landscape, {21, 1}, {17, 8}, {5, 7});
        row("irot-2.avif", landscape, {21, 13}, {17, 7}, {5, 7});
        row("irot-1-imir-0.avif", portrait, {1, 1}, {8, 6}, {7, 17});
        row("irot-3-imir-1.avif", portrait, {1, 1}, {8, 6}, {7, 17});
        row("clap-then-irot.heic", QSize(8, 12), {1, 9}, {4, 5}, {});
        row("irot-then-clap.heic", QSize(8, 12), {1, 9}, {4, 5}, {});
    }
    void containerTransforms()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        QFETCH(QPoint, whiteAt);
        QFETCH(QPoint, redAt);
        QFETCH(QPoint, blueAt);
        const DecodedPicture decoded = decodePicture(path);
        QVERIFY2(decoded.ok(), qPrintable(decoded.error));
        QCOMPARE(decoded.image.size(), size);
        QCOMPARE(decoded.naturalSize, size);
        QVERIFY(channelDifference(decoded.image.pixel(whiteAt), white) <= 24);
        QVERIFY(channelDifference(decoded.image.pixel(redAt), red) <= 24);
        if (!blueAt.isNull())
            QVERIFY(channelDifference(decoded.image.pixel(blueAt), blue) <= 24);
        // Fitted, the turned picture is fitted as shown.
        const DecodedPicture fitted = decodePicture(path, size / 2);
        QCOMPARE(fitted.image.size(), size / 2);
        QVERIFY(channelDifference(fitted.image.pixel(redAt / 2), red) <= 40);
    }

    // A picture tagged with a Display P3 or Adobe RGB profile (turned from sRGB and
    // tagged by ImageMagick, or encoded from such a PNG by heif-enc, avifenc and cjxl),
    // or whose code points say Display P3 (an AVIF's nclx), shows what Little CMS
    // turns into sRGB (through ImageMagick, or tificc for HEIF, whose colours
    // ImageMagick does not read) of what the library's own tool decodes; a grey profile
    // (gamma 1.8, read by Little CMS) too.
    void colourIsTurnedIntoSrgb_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name :
             {"display-p3.jpg", "adobe-rgb.jpg", "display-p3.png", "adobe-rgb.png",
              "display-p3.webp", "display-p3.tif", "display-p3.heic", "display-p3.avif",
              "display-p3-nclx.avif", "display-p3.jxl", "grey-gamma-1.8.jpg"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void colourIsTurnedIntoSrgb()
    {
        QFETCH(QString, name);
        const DecodedPicture decoded = decodePicture(fixture(QStringLiteral("colour/") + name));
        QVERIFY2(decoded.ok(), qPrintable(decoded.error));
        const QImage reference(fixture(QStringLiteral("colour/%1.srgb.png").arg(name)));
        QVERIFY(!reference.isNull());
        // The conversion moves the numbers by up to a hundred steps; it lands within a few.
        QVERIFY2(largestDifference(decoded.image, reference) <= 3,
                 qPrintable(QString::number(largestDifference(decoded.image, reference))));
    }

    // A profile made for other pixels than the picture's (a grey one on a colour
    // picture, which Qt takes for a linear RGB space) is passed over: the numbers are
    // kept as stored, as Qt's readers give them.
    void profileForOtherPixelsIsPassedOver_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"indexed-with-grey-profile.png", "rgb-with-grey-profile.jpg",
                                 "rgb-with-grey-profile.tif"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void profileForOtherPixelsIsPassedOver()
    {
        QFETCH(QString, name);
        const QString path = fixture(QStringLiteral("colour/") + name);
        const DecodedPicture decoded = decodePicture(path);
        QVERIFY2(decoded.ok(), qPrintable(decoded.error));
        const QImage stored(path);
        QVERIFY(!stored.isNull());
        QCOMPARE(largestDifference(decoded.image, stored), 0);
    }

    // A pure 2.2 gamma with sRGB's primaries is sRGB in every format, as PNG's gAMA and
    // cHRM are: JPEG XL's encoding (cjxl keeps the PNG's), lossless and lossy (whose
    // reference is what djxl decodes), and an AVIF's code points (transfer 4).
    void pureGammaWithSrgbPrimariesIsSrgb_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reference");
        QTest::newRow("jpeg xl") << "gamma-2.2-srgb-primaries.jxl"
                                 << "source.png";
        QTest::newRow("lossy jpeg xl") << "gamma-2.2-srgb-primaries-lossy.jxl"
                                       << "gamma-2.2-srgb-primaries-lossy.jxl.srgb.png";
        QTest::newRow("avif") << "gamma-2.2-srgb-primaries.avif"
                              << "source.png";
    }
    void pureGammaWithSrgbPrimariesIsSrgb()
    {
        QFETCH(QString, name);
        QFETCH(QString, reference);
        const DecodedPicture decoded = decodePicture(fixture(QStringLiteral("colour/") + name));
        QVERIFY2(decoded.ok(), qPrintable(decoded.error));
        const QImage expected(fixture(QStringLiteral("colour/") + reference));
        QVERIFY(!expected.isNull());
        QVERIFY2(largestDifference(decoded.image, expected) <= 1,
                 qPrintable(QString::number(largestDifference(decoded.image, expected))));
    }

    // Pictures of a high dynamic range (PQ, HLG; BT.2020 primaries) are tone-mapped
    // into sRGB, not shown with their numbers as they are (washed out): greys from
    // black to 1,000 nits and colours in and outside sRGB's gamut show what
    // hdr_patches.py computes from the published formulas, from each library's
    // encoder (losslessly, so the numbers are known; the lossy JPEG XL's reference is
    // computed from djxl's decode) and a PNG's cICP.
    void highDynamicRangeIsToneMapped_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reference");
        QTest::newRow("pq avif") << "pq.avif"
                                 << "pq.srgb.png";
        QTest::newRow("hlg heic") << "hlg.heic"
                                  << "hlg.srgb.png";
        QTest::newRow("pq jpeg xl") << "pq.jxl"
                                    << "pq.srgb.png";
        QTest::newRow("lossy hlg jpeg xl") << "hlg-lossy.jxl"
                                           << "hlg-lossy.jxl.srgb.png";
        QTest::newRow("pq png") << "pq-cicp.png"
                                << "pq.srgb.png";
    }
    void highDynamicRangeIsToneMapped()
    {
        QFETCH(QString, name);
        QFETCH(QString, reference);
        const QString path = fixture(QStringLiteral("colour/") + name);
        const DecodedPicture decoded = decodePicture(path);
        QVERIFY2(decoded.ok(), qPrintable(decoded.error));
        QVERIFY(!decoded.image.hasAlphaChannel() || decoded.image.depth() == 32);
        const QImage expected(fixture(QStringLiteral("colour/") + reference));
        QVERIFY(!expected.isNull());
        QVERIFY2(largestDifference(decoded.image, expected) <= 2,
                 qPrintable(QString::number(largestDifference(decoded.image, expected))));
        // Fitted, the smaller picture is tone-mapped too: the reference white patch
        // (203 nits, the sixth grey) at half size.
        const DecodedPicture fitted = decodePicture(path, QSize(32, 8));
        QCOMPARE(fitted.image.size(), QSize(32, 8));
        QVERIFY(channelDifference(fitted.image.pixel(22, 2), expected.pixel(44, 4)) <= 2);
    }

    // Fitted, the colours of the smaller picture are turned, as of the whole one.
    void colourOfAFittedPicture()
    {
        const QString path = fixture(QStringLiteral("colour/display-p3.png"));
        const DecodedPicture fitted = decodePicture(path, QSize(24, 16));
        const QImage reference =
            QImage(fixture(QStringLiteral("colour/display-p3.png.srgb.png")))
                .scaled(24, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QCOMPARE(fitted.image.size(), QSize(24, 16));
        // Shrinking before the conversion rather than after moves a step or two more.
        QVERIFY2(largestDifference(fitted.image, reference) <= 6,
                 qPrintable(QString::number(largestDifference(fitted.image, reference))));
    }

    // A picture without a profile is sRGB already: its numbers are kept. A profile
    // that cannot be read (here a JPEG's APP2 segment of nonsense) is passed over.
    void untaggedAndUnreadableProfilesKeepTheNumbers()
    {
        const QImage source(fixture(QStringLiteral("colour/source.png")));
        const DecodedPicture png = decodePicture(fixture(QStringLiteral("colour/source.png")));
        QCOMPARE(largestDifference(png.image, source), 0);

        QByteArray jpeg = bytesOf(fixture(QStringLiteral("colour/display-p3.jpg")));
        const qsizetype app2 = jpeg.indexOf("ICC_PROFILE");
        QVERIFY(app2 > 0);
        // The profile's header and tags, past the segment's marker sequence numbers.
        for (qsizetype i = app2 + 14; i < app2 + 14 + 128; ++i)
            jpeg[i] = char(0xa5);
        const DecodedPicture broken = decodePictureData(jpeg);
        QVERIFY2(broken.ok(), qPrintable(broken.error));
        // Qt's own JPEG reader keeps the numbers as they are stored.
        const QImage stored(fixture(QStringLiteral("colour/display-p3.jpg")), "JPEG");
        QCOMPARE(largestDifference(broken.image, stored), 0);
    }

    // Fitted into a smaller view, every format comes at the fitted size. A drawing is
    // rendered at that size itself, so its edges stay sharp: the 24 × 16 unit box at
    // 12 × 8 pixels puts every edge on a pixel's edge, and each pixel is one pure
    // colour (a raster shrunk from 48 × 32 would be too; one enlarged would not).
    void fitted_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("tolerance");
        for (const char *name : {"png/deep-16-bit.png", "webp/lossy.webp", "tiff/lzw.tif",
                                 "heif/halves.heic", "heif/halves.avif", "jxl/lossy.jxl"})
            QTest::newRow(name) << fixture(QLatin1String(name)) << 40;
        QTest::newRow("svg") << fixture(QStringLiteral("svg/halves.svg")) << 0;
        QTest::newRow("svgz") << fixture(QStringLiteral("svg/halves.svgz")) << 0;
    }
    void fitted()
    {
        QFETCH(QString, path);
        QFETCH(int, tolerance);
        const DecodedPicture decoded = decodePicture(path, QSize(12, 8));
        QVERIFY2(decoded.ok(), qPrintable(decoded.error));
        QCOMPARE(decoded.image.size(), QSize(12, 8));
        QVERIFY(channelDifference(decoded.image.pixel(3, 6), red) <= tolerance);
        QVERIFY(channelDifference(decoded.image.pixel(9, 6), blue) <= tolerance);
        if (tolerance == 0) {
            QCOMPARE(decoded.image.pixel(1, 1), white);
            QCOMPARE(decoded.image.pixel(2, 2), red);
            QCOMPARE(decoded.image.pixel(5, 6), red);
            QCOMPARE(decoded.image.pixel(6, 6), blue);
        }
    }

    // A drawing is rendered for the screen's device pixels: at a ratio of 2 its
    // natural size is twice its nominal size in pixels (so its size on screen is the
    // nominal one), still sharp; it is never enlarged past that to fill a view.
    void drawingsAtTheScreensScale()
    {
        const QString path = fixture(QStringLiteral("svg/halves.svg"));
        const DecodedPicture decoded = decodePicture(path, {}, 2);
        QVERIFY2(decoded.ok(), qPrintable(decoded.error));
        QCOMPARE(decoded.image.size(), QSize(96, 64));
        QCOMPARE(decoded.naturalSize, QSize(96, 64));
        QCOMPARE(decoded.image.pixel(47, 40), red);
        QCOMPARE(decoded.image.pixel(48, 40), blue);
        QCOMPARE(decoded.image.pixel(15, 15), white);
        QCOMPARE(decoded.image.pixel(16, 16), red);
        QCOMPARE(decodePicture(path, QSize(1000, 1000), 2).image.size(), QSize(96, 64));
    }

    // The moving formats say that more frames follow, and keep the file's bytes for
    // them; a still does not.
    void movingPicturesSaySo_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("animated");
        QTest::newRow("webp") << fixture(QStringLiteral("webp/four-frames-loop-2.webp")) << true;
        QTest::newRow("jpeg xl") << fixture(QStringLiteral("jxl/animated.jxl")) << true;
        QTest::newRow("still webp") << fixture(QStringLiteral("webp/lossy.webp")) << false;
        QTest::newRow("still jpeg xl") << fixture(QStringLiteral("jxl/lossy.jxl")) << false;
    }
    void movingPicturesSaySo()
    {
        QFETCH(QString, path);
        QFETCH(bool, animated);
        const DecodedPicture decoded = decodePicture(path);
        QVERIFY2(decoded.ok(), qPrintable(decoded.error));
        QCOMPARE(decoded.animated, animated);
        QCOMPARE(decoded.source.isEmpty(), !animated);
        if (animated)
            QVERIFY(channelDifference(decoded.image.pixel(3, 3), red) <= 8);
    }

    // The formats decoded whole keep only the part asked for at their own size, with
    // the whole decode's pixels; a moving picture's frames and a fitted picture stay
    // whole.
    void partsOfTheOtherFormats_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("fitInto");
        QTest::addColumn<bool>("partKept");
        for (const char *name :
             {"png/deep-16-bit.png", "webp/lossy.webp", "tiff/lzw.tif", "svg/halves.svg",
              "heif/halves.heic", "jxl/lossy.jxl", "bmp/rgb565.bmp", "gif/still.gif"})
            QTest::newRow(name) << fixture(QLatin1String(name)) << QSize() << true;
        QTest::newRow("fitted") << fixture(QStringLiteral("png/deep-16-bit.png")) << QSize(20, 20)
                                << false;
        for (const char *name :
             {"gif/animation.gif", "webp/four-frames-loop-2.webp", "jxl/animated.jxl"})
            QTest::newRow(name) << fixture(QLatin1String(name)) << QSize() << false;
    }
    void partsOfTheOtherFormats()
    {
        QFETCH(QString, path);
        QFETCH(QSize, fitInto);
        QFETCH(bool, partKept);
        const auto keep = [](QSize whole) {
            return QRect(3, 2, whole.width() / 2, whole.height() / 2);
        };
        const DecodedPicture whole = decodePicture(path, fitInto);
        const DecodedPicture part = decodePicture(path, fitInto, 1, {}, keep);
        QVERIFY2(part.ok(), qPrintable(part.error));
        QCOMPARE(part.pixelSize(), whole.image.size());
        QCOMPARE(part.part, partKept ? keep(whole.image.size()) : QRect());
        QCOMPARE(part.image, partKept ? whole.image.copy(part.part) : whole.image);
    }
};

QTEST_MAIN(PictureFormatsTest)
#include "tst_picture_formats.moc"
