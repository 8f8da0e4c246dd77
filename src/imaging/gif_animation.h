// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imaging/gif_decoder.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <memory>
#include <optional>

namespace vantaloop {

namespace gif {

// How long a frame stays on screen. Delays under 20 ms (0 and 10 ms, which encoders
// write to mean "as fast as you can", and blocks without a graphic control extension)
// stay 100 ms, as in web browsers.
int shownDelayMs(int fileDelayMs);

// How many times an animation is shown in all for the file's loop count, as web
// browsers count: 0 (for ever) stays 0, N repeats after the first showing make
// N + 1, and a file that gives none (-1) is shown once.
int showingsFor(int loopCount);

// The frames of a moving GIF after its first (which is on screen already), fitted
// into the same size as the first, with their delays, showing after showing as the
// loop count says. Each showing reads the frames again from the file's bytes, so it
// holds the bytes, one canvas and the frame it hands out, however many frames there
// are. Not thread-safe: one caller at a time, from any thread.
class Animation {
public:
    // Nothing when the bytes hold no animation (not a GIF, one frame, broken before
    // the second frame) or when playing it would hold more than limit bytes: the
    // file, the canvas and its saved area, the frame on screen and the next one.
    static std::unique_ptr<Animation> open(QByteArray bytes, QSize fitInto,
                                           qint64 limit = DecodeLimitBytes);

    // How long the first frame stays before the second.
    int firstDelayMs() const { return m_firstDelayMs; }
    // The next frame to show, or nothing when the animation is over: its showings
    // are done, or the next frame is damaged (the one on screen stays, as the last).
    std::optional<Frame> next();

private:
    Animation(QByteArray bytes, QSize fitInto, qint64 limit);

    QByteArray m_bytes;
    QSize m_fitInto;
    qint64 m_limit = 0;
    std::unique_ptr<Decoder> m_decoder;
    int m_firstDelayMs = 0;
    int m_showings = 1; // 0: for ever
    int m_shown = 0;    // showings ended so far
};

} // namespace gif

} // namespace vantaloop
