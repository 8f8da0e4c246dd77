// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/animation.h"

#include "formats/gif_decoder.h"
#include "formats/jxl_decoder.h"
#include "formats/qt_reader.h"
#include "picture/fit.h"

namespace vantaloop {

int shownDelayMs(int fileDelayMs)
{
    // Any delay under 20 ms, negative ones included, becomes 100 ms: 0 and 10 give 100, while 20
    // and 50 stay as they are.
    return fileDelayMs < 20 ? 100 : fileDelayMs;
}

Animation::Animation(QByteArray bytes, QSize fitInto, qint64 limit, Reader reader)
    : m_bytes(std::move(bytes))
    , m_fitInto(fitInto)
    , m_limit(limit)
    , m_reader(std::move(reader))
    , m_source(m_reader(m_bytes, limit))
{
}

std::unique_ptr<Animation> Animation::open(QByteArray bytes, QSize fitInto, qint64 limit)
{
    // The formats that move, by their content.
    Reader reader;
    // The moving format is chosen by content, tried in the order GIF, WebP, JPEG XL.
    if (gif::looksLikeGif(bytes)) {
        reader = [](QByteArrayView data, qint64 limit) {
            return std::make_unique<gif::Decoder>(data, limit);
        };
    } else if (qtreader::looksLikeWebp(bytes)) {
        reader = [](QByteArrayView data, qint64 limit) {
            return qtreader::frames(data, "webp", limit);
        };
    } else if (jxl::looksLikeJxl(bytes)) {
        reader = [](QByteArrayView data, qint64 limit) {
            return std::make_unique<jxl::Decoder>(data, limit);
        };
    } else {
        return nullptr;
    }
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<Animation> animation(
        new Animation(std::move(bytes), fitInto, limit, std::move(reader)));
    FrameSource &source = *animation->m_source;
    // The first frame is consumed here, so next() begins at the second; a file with no second
    // frame gives nothing.
    const std::optional<Frame> first = source.nextFrame();
    if (!first || !source.hasAnotherFrame())
        return nullptr;
    const QSize canvas = first->image.size();
    const QSize shown = fitInto.isValid() ? fittedSize(canvas, fitInto) : canvas;
    const QImage::Format format = first->image.format();
    // The file, the reader's working memory and two fitted frames (the one on screen and the
    // next); for example, a 1 MB file, 2 MB of working memory and 0.5 MB frames hold 4 MB.
    const qint64 held =
        animation->m_bytes.size() + source.workingBytes() + 2 * imageBytes(shown, format);
    if (held > limit)
        return nullptr;
    animation->m_firstDelayMs = shownDelayMs(first->delayMs);
    animation->m_showings = source.showings();
    return animation;
}

std::optional<Frame> Animation::next()
{
    // At most twice round: the end of one showing, then the first frame of the next.
    for (int round = 0; round < 2; ++round) {
        // When a showing ends without a fault, the second round reopens the reader and reads the
        // first frame of the next showing.
        std::optional<Frame> frame = m_source->nextFrame();
        if (frame && frame->whole) {
            frame->image = fitPicture(std::move(frame->image), m_fitInto);
            frame->delayMs = shownDelayMs(frame->delayMs);
            return frame;
        }
        // A frame the file breaks off in, or a broken one: the one before is the last.
        if (frame || m_source->failed())
            return std::nullopt;
        ++m_shown;
        // With m_showings 2, the first end makes m_shown 1 and restarts; the second end makes it 2
        // and stops; 0 never stops.
        if (m_showings != 0 && m_shown >= m_showings)
            return std::nullopt;
        m_source = m_reader(m_bytes, m_limit);
    }
    return std::nullopt;
}

} // namespace vantaloop
