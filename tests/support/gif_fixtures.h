// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/fixtures.h"

#include <QList>
#include <QRgb>
#include <QString>

// The GIF fixtures made by ImageMagick (tests/fixtures/gif) and what they show: for the
// tests of the frames and of the player that times them.
namespace vantaloop::testing {

inline const QRgb red = qRgb(255, 0, 0);
inline const QRgb lime = qRgb(0, 255, 0);
inline const QRgb blue = qRgb(0, 0, 255);
inline const QRgb white = qRgb(255, 255, 255);

inline QString gifFixture(const char *name)
{
    return fixture(QStringLiteral("gif/") + QLatin1String(name));
}

// A frame as shown: its colour and how long it stays.
struct Shown {
    QRgb colour;
    int delayMs;
    friend bool operator==(const Shown &, const Shown &) = default;
};

// The frames of "four-frames-loop-2.gif" after the first, as shown: red 0.2 s, lime
// 0.5 s, blue 10 ms, white 0 ms; -loop 2.
inline const QList<Shown> fourFramesAfterTheFirst = {{lime, 500}, {blue, 100}, {white, 100}};

} // namespace vantaloop::testing
