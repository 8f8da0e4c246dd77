// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/decoded_picture.h"
#include "picture/frame_source.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSize>
#include <functional>
#include <memory>
#include <optional>

namespace vantaloop {

// How long a frame stays on screen. Delays under 20 ms (0 and 10 ms, which encoders
// write to mean "as fast as you can", and GIF blocks without a graphic control
// extension) stay 100 ms, as in web browsers, whatever the format.
int shownDelayMs(int fileDelayMs);

// The frames of a moving picture (GIF, animated WebP, animated JPEG XL) after its first
// (which is on screen already), fitted into the same size as the first, with their
// delays, showing after showing as the file's loop count says. Each showing reads the
// frames again from the file's bytes, so it holds the bytes, what its reader works
// with and the frame it hands out, however many frames there are. Not thread-safe: one
// caller at a time, from any thread.
class Animation {
public:
    // Nothing when the bytes hold no animation (not a moving format, one frame, broken
    // before the second frame) or when playing it would hold more than limit bytes: the
    // file, what its reader works with, the frame on screen and the next one.
    static std::unique_ptr<Animation> open(QByteArray bytes, QSize fitInto,
                                           qint64 limit = DecodeLimitBytes);

    // How long the first frame stays before the second.
    int firstDelayMs() const { return m_firstDelayMs; }
    // The next frame to show, or nothing when the animation is over: its showings
    // are done, or the next frame is damaged (the one on screen stays, as the last).
    std::optional<Frame> next();

private:
    using Reader = std::function<std::unique_ptr<FrameSource>(QByteArrayView, qint64)>;
    Animation(QByteArray bytes, QSize fitInto, qint64 limit, Reader reader);

    QByteArray m_bytes;
    QSize m_fitInto;
    qint64 m_limit = 0;
    Reader m_reader;
    std::unique_ptr<FrameSource> m_source;
    int m_firstDelayMs = 0;
    int m_showings = 1; // 0: for ever
    int m_shown = 0;    // showings ended so far
};

} // namespace vantaloop
