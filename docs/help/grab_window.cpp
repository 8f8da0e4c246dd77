// SPDX-License-Identifier: GPL-3.0-or-later
// Saves a window of the X display as a small PNG, for the help's screenshots:
// grab_window OUT.png WINDOW [X Y WIDTH HEIGHT] [--scale FACTOR]
// WINDOW is an X window id as xdotool prints it, or "root" for the whole screen; the
// optional rectangle cuts a part of it out. Run it on the xcb platform.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    double scale = 1.0;
    if (const qsizetype at = args.indexOf(QStringLiteral("--scale")); at >= 0) {
        scale = args.value(at + 1).toDouble();
        args.remove(at, 2);
    }
    if ((args.size() != 2 && args.size() != 6) || scale <= 0) {
        std::fprintf(stderr,
                     "usage: grab_window OUT.png WINDOW [X Y WIDTH HEIGHT] [--scale FACTOR]\n");
        return 2;
    }
    const WId window = args[1] == QLatin1String("root") ? 0 : args[1].toULongLong();
    QRect part(0, 0, -1, -1);
    if (args.size() == 6)
        part = QRect(args[2].toInt(), args[3].toInt(), args[4].toInt(), args[5].toInt());
    QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(window, part.x(), part.y(),
                                                                part.width(), part.height());
    if (shot.isNull()) {
        std::fprintf(stderr, "grab_window: nothing could be grabbed from %s\n",
                     qPrintable(args[1]));
        return 1;
    }
    if (scale != 1.0)
        shot = shot.scaledToWidth(qRound(shot.width() * scale), Qt::SmoothTransformation);
    // Quality 0 is PNG's strongest compression.
    return shot.save(args[0], "PNG", 0) ? 0 : 1;
}
