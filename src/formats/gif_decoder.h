// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/decoded_picture.h"
#include "picture/frame_source.h"

#include <QByteArrayView>
#include <QImage>
#include <QRect>
#include <QSize>
#include <memory>
#include <optional>

namespace vantaloop::gif {

// True when the bytes start like a GIF file.
bool looksLikeGif(QByteArrayView data);

// Reads a GIF a frame at a time through giflib. Every image block is a frame of its
// own, as web browsers show them: a block with a delay of 0, or with no graphic
// control extension at all, too (how long such a frame stays is the player's rule,
// shownDelayMs). Each frame, Format_ARGB32, is the whole canvas with the block drawn over what
// the blocks before left. The canvas starts as the background colour, or
// transparent when the first block uses transparency; each block's disposal is
// honoured before the next.
class Decoder : public FrameSource {
public:
    // data must outlive the decoder. limit bounds the file, the canvas and the
    // working copies together.
    Decoder(QByteArrayView data, qint64 limit);
    ~Decoder() override;
    Decoder(const Decoder &) = delete;
    Decoder &operator=(const Decoder &) = delete;

    QSize canvasSize() const { return m_canvasSize; }
    // How often an animation repeats as the file says: 0 for ever, -1 when the file
    // says nothing (once). Known once the first frame has been read.
    int loopCount() const { return m_loopCount; }
    // The next frame, or nothing at the end of the file or on a failure (then
    // failure() says why). A file cut off inside a block gives the lines read.
    std::optional<Frame> nextFrame() override;
    // Whether another frame follows the one read last: reads up to its first block
    // without drawing it, so it costs next to nothing.
    bool hasAnotherFrame() override;
    bool failed() const override { return m_damaged || m_failure != DecodeFailure::None; }
    // The NETSCAPE2.0 count N means N repeats after the first showing, as web browsers
    // and ImageMagick read it: N + 1 in all; 0 for ever; no count, once.
    int showings() const override
    {
        return m_loopCount < 0 ? 1 : m_loopCount == 0 ? 0 : m_loopCount + 1;
    }
    // The canvas and the area a "restore to previous" block saves.
    qint64 workingBytes() const override
    {
        return 2 * imageBytes(m_canvasSize, QImage::Format_ARGB32);
    }
    DecodeFailure failure() const { return m_failure; }
    // The file broke off or went wrong inside a block, rather than ending between
    // frames (a missing trailer is no damage).
    bool damaged() const { return m_damaged; }

    // For giflib's callbacks: the bytes read so far, and the file's closer.
    struct Source;
    struct GifCloser {
        void operator()(void *file) const;
    };

private:
    bool startCanvas(QSize blockEnd, int transparent);
    bool drawBlock(int transparent, int disposal);
    bool readExtension();
    bool toNextImage();
    void skipImageData();
    void dispose();

    std::unique_ptr<Source> m_source;
    std::unique_ptr<void, GifCloser> m_file;
    qint64 m_limit = 0;
    QSize m_canvasSize;
    QImage m_canvas;
    QRgb m_background = 0;
    int m_loopCount = -1;
    bool m_ended = false;
    bool m_started = false;
    bool m_damaged = false;
    bool m_imageNext = false; // an image block's record has been read, not yet its block
    // What the extensions read so far ask of the next block.
    int m_nextDelay = 0;
    int m_nextDisposal = 0;
    int m_nextTransparent = -1;
    DecodeFailure m_failure = DecodeFailure::None;
    // What the last block drawn asks to be done with its area before the next.
    int m_pendingDisposal = 0;
    QRect m_pendingArea;
    QImage m_saved; // the area under that block, for "restore to previous"
};

// The picture a still view shows: the first frame.
DecodedPicture decodeFirstFrame(QByteArrayView data, qint64 limit);

} // namespace vantaloop::gif
