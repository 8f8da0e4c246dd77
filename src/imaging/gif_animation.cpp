// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/gif_animation.h"

#include "imaging/fit.h"

namespace vantaloop {

namespace gif {

int shownDelayMs(int fileDelayMs)
{
    // Any delay under 20 ms, negative ones included, becomes 100 ms: 10 gives 100, while 40 stays
    // 40.
    return fileDelayMs < 20 ? 100 : fileDelayMs;
}

int showingsFor(int loopCount)
{
    // Loop counts of -1 give 1, 0 gives 0 (for ever) and 3 gives 4.
    if (loopCount < 0)
        return 1;
    return loopCount == 0 ? 0 : loopCount + 1;
}

Animation::Animation(QByteArray bytes, QSize fitInto, qint64 limit)
    : m_bytes(std::move(bytes))
    , m_fitInto(fitInto)
    , m_limit(limit)
    , m_decoder(std::make_unique<Decoder>(m_bytes, limit))
{
}

std::unique_ptr<Animation> Animation::open(QByteArray bytes, QSize fitInto, qint64 limit)
{
    if (!looksLikeGif(bytes))
        return nullptr;
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<Animation> animation(new Animation(std::move(bytes), fitInto, limit));
    Decoder &decoder = *animation->m_decoder;
    // The first frame is consumed here, so next() starts at the second.
    const std::optional<Frame> first = decoder.nextFrame();
    if (!first || !decoder.hasAnotherFrame())
        return nullptr;
    const QSize canvas = first->image.size();
    const QSize shown = fitInto.isValid() ? fittedSize(canvas, fitInto) : canvas;
    // Both the canvas terms and the shown terms are counted at ARGB32 size, whatever the fitted
    // size.
    const qint64 held = animation->m_bytes.size() + 2 * imageBytes(canvas, QImage::Format_ARGB32) +
                        2 * imageBytes(shown, QImage::Format_ARGB32);
    if (held > limit)
        return nullptr;
    animation->m_firstDelayMs = shownDelayMs(first->delayMs);
    animation->m_showings = showingsFor(decoder.loopCount());
    return animation;
}

std::optional<Frame> Animation::next()
{
    // At most twice round: the end of one showing, then the first frame of the next.
    for (int round = 0; round < 2; ++round) {
        std::optional<Frame> frame = m_decoder->nextFrame();
        if (frame && frame->whole) {
            frame->image = fitPicture(std::move(frame->image), m_fitInto);
            frame->delayMs = shownDelayMs(frame->delayMs);
            return frame;
        }
        // A frame the file breaks off in, or a broken block: the one before is the last.
        if (frame || m_decoder->damaged() || m_decoder->failure() != DecodeFailure::None)
            return std::nullopt;
        ++m_shown;
        if (m_showings != 0 && m_shown >= m_showings)
            return std::nullopt;
        // A fresh decoder over the same bytes starts the next showing from the first frame.
        m_decoder = std::make_unique<Decoder>(m_bytes, m_limit);
    }
    return std::nullopt;
}

} // namespace gif

} // namespace vantaloop
