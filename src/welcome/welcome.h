// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

namespace vantaloop::welcome {

// The four lines of the welcome screen, from top to bottom, sized to their text, on a
// screen of the given size: a tenth u of the height the lines leave free goes 3u above
// the first line, 2u below it, u between the others, and the rest below the last.
// Each line is centred by its own width. Whole pixels: u is rounded down.
QList<QPoint> labelPlaces(const QList<QSize> &labels, QSize screen);

// The demonstration's sample picture k (0 to 4) in the data folder.
QString picturePath(const QString &folder, int k);

// Where picture k goes on the screen: 0 in the centre, 1 to 4 in the corners going
// round clockwise from the top-left. A picture larger than the screen is cut off.
QPoint picturePlace(int k, QSize picture, QSize screen);

// What one tick of the welcome screen's timer does.
struct Tick {
    bool close = false; // the screen closes
    int picture = -1;   // the sample picture to show, or -1 for none

    bool operator==(const Tick &) const = default;
};

// The demonstration's bookkeeping. Without a show running, the first tick closes the
// screen; a show gives ten pictures, one a tick (pic1, pic2, pic3, pic4, pic0, and
// round again), and closes on the eleventh tick.
class DemoShow {
public:
    static constexpr int Pictures = 10;

    void start()
    {
        m_demoMode = true;
        m_demoTick = 0;
    }
    bool demoMode() const { return m_demoMode; }
    int demoTick() const { return m_demoTick; }
    Tick tick();

private:
    bool m_demoMode = false;
    int m_demoTick = 0;
};

} // namespace vantaloop::welcome
