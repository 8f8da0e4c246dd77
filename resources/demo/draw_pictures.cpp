// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the five sample pictures of the demonstration show: draw_demo_pictures FOLDER
// writes pic0.jpg to pic4.jpg there. The pictures are committed in resources/demo; run
// this again only to change them. Each has its own size, one of them upright, so the
// centre and the four corners of the show look different.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>

namespace {

// Blends top into bottom from row 0 down to the fraction until of the height. For example, until
// 0.65 on a 480-pixel picture paints rows 0 to 312 and leaves the rest for the ground or water
// drawn after.
void fillSky(QPainter &p, QSize size, const QColor &top, const QColor &bottom, double until)
{
    QLinearGradient sky(0, 0, 0, size.height() * until);
    sky.setColorAt(0, top);
    sky.setColorAt(1, bottom);
    p.fillRect(QRectF(0, 0, size.width(), size.height() * until), sky);
}

// A soft ridge of hills across the picture, from baseline y with the given swell.
void drawHills(QPainter &p, QSize size, double y, double swell, double waves, double phase,
               const QColor &colour)
{
    // The outline starts at the bottom left, follows the ridge and closes at the bottom right. The
    // fill therefore reaches the bottom edge and covers everything drawn earlier below the ridge.
    QPainterPath ridge;
    ridge.moveTo(0, size.height());
    // Samples every 4 pixels. x reaches the width itself only when the width is a multiple of 4;
    // otherwise the closing line to the bottom right spans the last gap.
    for (int x = 0; x <= size.width(); x += 4) {
        const double t = double(x) / size.width();
        // waves counts half sine periods across the width, so 2.2 gives 1.1 full swells. The
        // smaller second sine, at 2.7 times that frequency, breaks up the regularity. At x = 0 the
        // ridge stands swell·sin(phase) above y.
        ridge.lineTo(x, y - swell * std::sin(t * waves * std::numbers::pi + phase) -
                            swell * 0.35 * std::sin(t * waves * 2.7 * std::numbers::pi));
    }
    ridge.lineTo(size.width(), size.height());
    ridge.closeSubpath();
    p.fillPath(ridge, colour);
}

void glow(QPainter &p, QPointF centre, double radius, const QColor &core)
{
    // A halo three times the radius starts at alpha 90 and fades to transparent, then the solid
    // core is drawn over it. The painter is left with no pen and the core colour as brush.
    QRadialGradient halo(centre, radius * 3);
    QColor edge = core;
    edge.setAlpha(0);
    QColor mid = core;
    mid.setAlpha(90);
    halo.setColorAt(0, mid);
    halo.setColorAt(1, edge);
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(centre, radius * 3, radius * 3);
    p.setBrush(core);
    p.drawEllipse(centre, radius, radius);
}

// Sunset over rolling hills.
QImage sunset(QSize size)
{
    // A new RGB32 image's pixels are not initialised, so every picture here covers its whole area
    // with sky and ground fills before anything else.
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    fillSky(p, size, QColor(46, 40, 110), QColor(250, 160, 90), 1.0);
    // The sun comes before the hills, and the hills go far to near, light to dark. Each nearer
    // ridge thus covers the foot of the sun and the ridges behind it. On 480×360 the sun's core
    // has radius 32.4 at y 198, and the first ridge's baseline is at 244.8.
    glow(p, QPointF(size.width() * 0.62, size.height() * 0.55), size.height() * 0.09,
         QColor(255, 226, 140));
    drawHills(p, size, size.height() * 0.68, size.height() * 0.06, 2.2, 0.4, QColor(120, 70, 110));
    drawHills(p, size, size.height() * 0.78, size.height() * 0.05, 3.1, 1.9, QColor(70, 45, 85));
    drawHills(p, size, size.height() * 0.90, size.height() * 0.04, 1.7, 0.8, QColor(36, 28, 52));
    return image;
}

// A night sky with a crescent moon and stars over a still lake.
QImage nightLake(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    fillSky(p, size, QColor(8, 12, 40), QColor(30, 60, 110), 0.65);
    // One generator drives every star, so adding or reordering a random call changes every star
    // after it.
    QRandomGenerator random(7); // a fixed seed: the same picture at every run
    p.setPen(Qt::NoPen);
    // One star per 900 square pixels: 640×480 gives 341. Stars are placed in the top 60 %, with
    // alpha 120 to 254 and radii from 0.6 to under 1.8.
    for (int i = 0; i < size.width() * size.height() / 900; ++i) {
        const QPointF star(random.bounded(size.width()), random.bounded(size.height() * 0.6));
        p.setBrush(QColor(255, 255, 230, 120 + random.bounded(135)));
        p.drawEllipse(star, 0.6 + random.bounded(1.2), 0.6 + random.bounded(1.2));
    }
    const QPointF moon(size.width() * 0.25, size.height() * 0.22);
    const double r = size.height() * 0.08;
    QRadialGradient halo(moon, r * 2.5);
    halo.setColorAt(0, QColor(250, 245, 210, 60));
    halo.setColorAt(1, QColor(250, 245, 210, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(moon, r * 2.5, r * 2.5);
    // The crescent is the moon disc minus a smaller disc shifted right and up, so the lit edge
    // faces left. On 640×480, r is 38.4, and the shadow's centre lies 17.3 pixels right and 7.7
    // up.
    QPainterPath disc;
    disc.addEllipse(moon, r, r);
    QPainterPath shadow;
    shadow.addEllipse(moon + QPointF(r * 0.45, -r * 0.2), r * 0.9, r * 0.9);
    p.fillPath(disc.subtracted(shadow), QColor(250, 245, 210));
    // The lake: a darker mirror of the sky with a few ripples of moonlight.
    QLinearGradient water(0, size.height() * 0.65, 0, size.height());
    water.setColorAt(0, QColor(20, 40, 80));
    water.setColorAt(1, QColor(4, 8, 24));
    p.fillRect(QRectF(0, size.height() * 0.65, size.width(), size.height() * 0.35), water);
    drawHills(p, size, size.height() * 0.66, size.height() * 0.05, 1.5, 2.2, QColor(6, 10, 26));
    // The water is filled again from 0.66 with the same gradient, hiding the dark hills below that
    // line and leaving only their tops as a far shore. Because both fills use one gradient, they
    // meet without a seam.
    p.fillRect(QRectF(0, size.height() * 0.66, size.width(), size.height() * 0.34), water);
    p.setPen(QPen(QColor(240, 235, 200, 150), 2, Qt::SolidLine, Qt::RoundCap));
    // Nine ripples under the moon run from 0.70 to 0.94 of the height, each narrower than the
    // last. Half-lengths go from 1.4 r to 0.6 r, which is 53.8 to 23.0 pixels on 640×480.
    for (int i = 0; i < 9; ++i) {
        const double y = size.height() * (0.70 + 0.03 * i);
        const double half = r * (1.4 - 0.1 * i);
        p.drawLine(QPointF(moon.x() - half, y), QPointF(moon.x() + half, y));
    }
    return image;
}

// A sailing boat on a bright sea.
QImage sailingBoat(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    fillSky(p, size, QColor(90, 160, 230), QColor(200, 230, 250), 0.6);
    glow(p, QPointF(size.width() * 0.82, size.height() * 0.16), size.height() * 0.06,
         QColor(255, 250, 220));
    QLinearGradient sea(0, size.height() * 0.6, 0, size.height());
    sea.setColorAt(0, QColor(30, 120, 170));
    sea.setColorAt(1, QColor(10, 60, 110));
    p.fillRect(QRectF(0, size.height() * 0.6, size.width(), size.height() * 0.4), sea);
    p.setPen(QPen(QColor(255, 255, 255, 110), 1.5));
    QRandomGenerator random(11); // a fixed seed: the same picture at every run
    // Forty white wave strokes lie between 0.62 and 0.98 of the height, each 8 to 26 pixels long.
    for (int i = 0; i < 40; ++i) {
        const double y = size.height() * (0.62 + random.bounded(0.36));
        const double x = random.bounded(size.width());
        p.drawLine(QPointF(x, y), QPointF(x + 8 + random.bounded(18), y));
    }
    // All boat shapes scale with w, 30 % of the width, which is 96 pixels on 320×240. The hull is
    // a trapezoid: 96 wide at the keel point's height (y 168), narrowing to 0.76 w about 15.4
    // pixels below.
    const double w = size.width() * 0.30;
    const QPointF keel(size.width() * 0.42, size.height() * 0.70);
    QPainterPath hull;
    hull.moveTo(keel + QPointF(-w / 2, 0));
    hull.lineTo(keel + QPointF(w / 2, 0));
    hull.lineTo(keel + QPointF(w * 0.38, w * 0.16));
    hull.lineTo(keel + QPointF(-w * 0.38, w * 0.16));
    hull.closeSubpath();
    p.setPen(Qt::NoPen);
    p.fillPath(hull, QColor(150, 40, 40));
    QPainterPath mainSail;
    // The main sail stands just left of the keel point and rises to 1.05 w, about 101 pixels on
    // 320×240; its foot reaches back to 0.42 w. The jib mirrors it to the right, a little lower.
    mainSail.moveTo(keel + QPointF(-w * 0.02, -w * 0.05));
    mainSail.lineTo(keel + QPointF(-w * 0.02, -w * 1.05));
    mainSail.lineTo(keel + QPointF(-w * 0.42, -w * 0.05));
    mainSail.closeSubpath();
    p.fillPath(mainSail, QColor(250, 248, 240));
    QPainterPath jib;
    jib.moveTo(keel + QPointF(w * 0.04, -w * 0.05));
    jib.lineTo(keel + QPointF(w * 0.04, -w * 0.9));
    jib.lineTo(keel + QPointF(w * 0.40, -w * 0.05));
    jib.closeSubpath();
    p.fillPath(jib, QColor(245, 200, 80));
    return image;
}

// Tall flowers in a meadow, an upright picture.
QImage meadow(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    fillSky(p, size, QColor(150, 200, 245), QColor(235, 245, 250), 0.55);
    QLinearGradient grass(0, size.height() * 0.5, 0, size.height());
    grass.setColorAt(0, QColor(120, 180, 80));
    grass.setColorAt(1, QColor(50, 110, 50));
    p.fillRect(QRectF(0, size.height() * 0.5, size.width(), size.height() * 0.5), grass);
    drawHills(p, size, size.height() * 0.52, size.height() * 0.03, 2.0, 0.3, QColor(100, 160, 70));
    QRandomGenerator random(23); // a fixed seed: the same picture at every run
    const QColor petals[] = {QColor(230, 70, 90), QColor(250, 200, 60), QColor(170, 90, 200),
                             QColor(250, 250, 250), QColor(240, 130, 50)};
    for (int i = 0; i < 26; ++i) {
        // depth runs from 0 to 25/26, and flowers are drawn in that order. Nearer ones are lower,
        // with longer and thicker stems and bigger heads, and are painted over farther ones. On
        // 360×480 the base y goes from 278.4 to about 463, plus up to 10 pixels, and stems from 38
        // to about 141 pixels.
        const double depth = double(i) / 26; // far flowers first, small and high
        const QPointF base(random.bounded(size.width()),
                           size.height() * (0.58 + 0.40 * depth) + random.bounded(10.0));
        const double stem = size.height() * (0.08 + 0.22 * depth);
        // The head leans up to 8 pixels to either side of its base.
        const QPointF head = base - QPointF(random.bounded(16.0) - 8, stem);
        p.setPen(QPen(QColor(40, 100, 40), 1.5 + 2 * depth));
        p.drawLine(base, head);
        const double r = 3 + 9 * depth;
        p.setPen(Qt::NoPen);
        p.setBrush(petals[random.bounded(int(std::size(petals)))]);
        // Six petals sit at 60° steps, each centred r from the head with radius 0.7 r, so they
        // overlap into a ring. The 0.6 r centre disc covers their inner ends. r grows from 3 to
        // about 11.7.
        for (int k = 0; k < 6; ++k) {
            const double a = k * std::numbers::pi / 3;
            p.drawEllipse(head + QPointF(std::cos(a), std::sin(a)) * r, r * 0.7, r * 0.7);
        }
        p.setBrush(QColor(250, 220, 90));
        p.drawEllipse(head, r * 0.6, r * 0.6);
    }
    return image;
}

// Soft overlapping circles of colour, like a window in the sun.
QImage lights(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient back(0, 0, size.width(), size.height());
    back.setColorAt(0, QColor(20, 70, 90));
    back.setColorAt(1, QColor(60, 20, 70));
    p.fillRect(image.rect(), back);
    QRandomGenerator random(31); // a fixed seed: the same picture at every run
    p.setPen(Qt::NoPen);
    // Thirty-four discs with radii of 0.04 to 0.18 of the height, 12 to 54 pixels on 400×300. Each
    // has a random hue, saturation 140 and alpha 70, so overlaps mix their colours.
    for (int i = 0; i < 34; ++i) {
        const QPointF centre(random.bounded(size.width()), random.bounded(size.height()));
        const double r = size.height() * (0.04 + random.bounded(0.14));
        const QColor colour = QColor::fromHsv(random.bounded(360), 140, 255, 70);
        QRadialGradient disc(centre, r);
        disc.setColorAt(0, colour);
        // The colour holds flat to 85 % of the radius, then fades to transparent at the rim, which
        // gives the soft edges.
        disc.setColorAt(0.85, colour);
        disc.setColorAt(1, QColor(colour.red(), colour.green(), colour.blue(), 0));
        p.setBrush(disc);
        p.drawEllipse(centre, r, r);
    }
    return image;
}

// One entry per output file. draw receives size, so each picture is drawn at its own dimensions.
struct Picture {
    const char *name;
    QSize size;
    std::function<QImage(QSize)> draw;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_demo_pictures FOLDER\n");
        return 2;
    }
    // filePath only joins each name onto this folder path.
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // pic0 is shown in the centre, pic1 to pic4 in the corners from the top left round.
    const Picture pictures[] = {
        {"pic0.jpg", QSize(480, 360), sunset},      {"pic1.jpg", QSize(640, 480), nightLake},
        {"pic2.jpg", QSize(320, 240), sailingBoat}, {"pic3.jpg", QSize(360, 480), meadow},
        {"pic4.jpg", QSize(400, 300), lights},
    };
    for (const Picture &picture : pictures) {
        const QString path = folder.filePath(QLatin1String(picture.name));
        // Each picture is saved as JPEG at quality 85. The first write that fails ends the run
        // with status 1, leaving the later pictures unwritten.
        if (!picture.draw(picture.size).save(path, "JPEG", 85)) {
            std::fprintf(stderr, "draw_demo_pictures: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
