// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/gif_decoder.h"

#include <algorithm>
#include <cstring>
#include <gif_lib.h>
#include <vector>

namespace vantaloop::gif {

// The bytes being decoded, and how many of them giflib has taken so far. toNextImage also uses
// read to tell whether the data has run out.
struct Decoder::Source {
    QByteArrayView data;
    qsizetype read = 0;
};

namespace {

// The read callback giflib calls. It copies up to length bytes from where the last read stopped
// and moves read on by that much. With 10 bytes left and length 16 it copies 10; at the end it
// copies nothing and returns 0.
int readFromMemory(GifFileType *file, GifByteType *into, int length)
{
    auto *source = static_cast<Decoder::Source *>(file->UserData);
    const qsizetype n = std::clamp<qsizetype>(source->data.size() - source->read, 0, length);
    std::memcpy(into, source->data.data() + source->read, size_t(n));
    source->read += n;
    return int(n);
}

// m_file holds giflib's handle as void*; this gives it back as giflib's type.
GifFileType *gifOf(const std::unique_ptr<void, Decoder::GifCloser> &file)
{
    return static_cast<GifFileType *>(file.get());
}

// The rows of an interlaced block in the order they are stored.
std::vector<int> rowOrder(int height, bool interlaced)
{
    std::vector<int> rows;
    rows.reserve(size_t(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            rows.push_back(y);
        return rows;
    }
    // Interlaced rows are stored in four passes: every 8th row from 0, every 8th from 4, every 4th
    // from 2, then every 2nd from 1. For height 5 that gives 0, 4, 2, 1, 3.
    for (const auto &[start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
        for (int y = start; y < height; y += step)
            rows.push_back(y);
    }
    return rows;
}

void fillArea(QImage &image, QRect area, QRgb colour)
{
    // right and bottom are inclusive, so the fill runs to right() + 1. Callers pass an area
    // already clipped to the canvas.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        std::fill(line + area.left(), line + area.right() + 1, colour);
    }
}

} // namespace

bool looksLikeGif(QByteArrayView data)
{
    return data.startsWith("GIF87a") || data.startsWith("GIF89a");
}

void Decoder::GifCloser::operator()(void *file) const
{
    DGifCloseFile(static_cast<GifFileType *>(file), nullptr);
}

Decoder::Decoder(QByteArrayView data, qint64 limit)
    : m_source(new Source{data, 0})
    , m_limit(limit)
{
    int error = 0;
    // DGifOpen reads the header and screen descriptor through readFromMemory. On failure, an
    // out-of-memory error is kept apart from other errors. Bytes without either GIF signature
    // count as not a picture rather than as a damaged one.
    m_file.reset(DGifOpen(m_source.get(), readFromMemory, &error));
    if (!m_file) {
        m_failure = error == D_GIF_ERR_NOT_ENOUGH_MEM ? DecodeFailure::NoMemory
                    : looksLikeGif(data)              ? DecodeFailure::Damaged
                                                      : DecodeFailure::NotAPicture;
        return;
    }
    const GifFileType *gif = gifOf(m_file);
    // The declared screen size is kept as it stands, even when empty; startCanvas then takes the
    // first block's extent.
    m_canvasSize = QSize(gif->SWidth, gif->SHeight);
}

Decoder::~Decoder() = default;

// The canvas is made when the first block arrives, so that block's transparency is
// known. A screen that declares no size takes the first block's.
bool Decoder::startCanvas(QSize blockEnd, int transparent)
{
    const GifFileType *gif = gifOf(m_file);
    // blockEnd is the block's right and bottom edge plus one: a 10×5 block at (2,3) gives a 12×8
    // canvas.
    if (m_canvasSize.isEmpty())
        m_canvasSize = blockEnd;
    if (m_canvasSize.isEmpty()) {
        m_failure = DecodeFailure::Damaged;
        return false;
    }
    // The limit bounds the file bytes and the full canvas together.
    if (m_source->data.size() + imageBytes(m_canvasSize, QImage::Format_ARGB32) > m_limit) {
        m_failure = DecodeFailure::TooLarge;
        return false;
    }
    m_canvas = newPicture(m_canvasSize, QImage::Format_ARGB32);
    if (m_canvas.isNull()) {
        m_failure = DecodeFailure::NoMemory;
        return false;
    }
    const ColorMapObject *map = gif->SColorMap;
    // A first block with no transparent index takes its background from the screen colour table,
    // or black when there is no table or the index lies past it. With a transparent index,
    // m_background is left as it is.
    if (transparent < 0 && map && gif->SBackGroundColor < map->ColorCount) {
        const GifColorType c = map->Colors[gif->SBackGroundColor];
        m_background = qRgb(c.Red, c.Green, c.Blue);
    } else if (transparent < 0) {
        m_background = qRgb(0, 0, 0);
    }
    m_canvas.fill(m_background);
    return true;
}

void Decoder::dispose()
{
    // Applies the previous block's disposal just before the next block draws. Background clears
    // that block's visible area, and previous puts back the pixels saved before it was drawn.
    // Clearing the pending state afterwards means each disposal runs once.
    if (m_pendingDisposal == DISPOSE_BACKGROUND) {
        fillArea(m_canvas, m_pendingArea, m_background);
    } else if (m_pendingDisposal == DISPOSE_PREVIOUS && !m_saved.isNull()) {
        // m_saved was copied from exactly m_pendingArea, so its row y goes back to the area's top
        // + y, starting at its left edge.
        for (int y = 0; y < m_saved.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(m_canvas.scanLine(m_pendingArea.top() + y));
            const auto *saved = reinterpret_cast<const QRgb *>(m_saved.constScanLine(y));
            std::copy(saved, saved + m_saved.width(), line + m_pendingArea.left());
        }
    }
    m_pendingDisposal = DISPOSAL_UNSPECIFIED;
    m_saved = QImage();
}

// An empty block still has compressed data in the stream, and it must be read through before the
// next record. Any read error marks the file damaged and ends it.
void Decoder::skipImageData()
{
    GifFileType *gif = gifOf(m_file);
    int codeSize = 0;
    GifByteType *block = nullptr;
    if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR) {
        m_damaged = m_ended = true;
        return;
    }
    while (block) {
        if (DGifGetCodeNext(gif, &block) == GIF_ERROR) {
            m_damaged = m_ended = true;
            return;
        }
    }
}

bool Decoder::drawBlock(int transparent, int disposal)
{
    GifFileType *gif = gifOf(m_file);
    const GifImageDesc &desc = gif->Image;
    const QRect block(desc.Left, desc.Top, desc.Width, desc.Height);
    // The first block creates the canvas, so a failure there (too large, no memory) stops the
    // frame before anything is drawn.
    if (m_canvas.isNull() &&
        !startCanvas(QSize(block.right() + 1, block.bottom() + 1), transparent))
        return false;
    // Runs even for an empty block, so the previous block's disposal still takes effect.
    dispose();
    if (block.isEmpty()) {
        skipImageData();
        return true;
    }
    const QRect visible = block & m_canvas.rect();
    // Saving the area for a restore counts the saved copy in the limit as well as the file and
    // canvas.
    if (disposal == DISPOSE_PREVIOUS && !visible.isEmpty()) {
        if (m_source->data.size() + imageBytes(m_canvasSize, QImage::Format_ARGB32) +
                imageBytes(visible.size(), QImage::Format_ARGB32) >
            m_limit) {
            m_failure = DecodeFailure::TooLarge;
            return false;
        }
        m_saved = m_canvas.copy(visible);
    }
    // Recorded only for the visible part; it is applied when the next block is drawn.
    m_pendingDisposal = disposal;
    m_pendingArea = visible;

    // Indexes past the colour table are black; with no table at all, every pixel is.
    const ColorMapObject *map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    QRgb colours[256];
    std::fill(std::begin(colours), std::end(colours), qRgb(0, 0, 0));
    if (map) {
        for (int i = 0; i < std::min(map->ColorCount, 256); ++i)
            colours[i] = qRgb(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue);
    }
    // Every row of the block must be decoded in stored order, even rows that fall outside the
    // canvas, because giflib hands out lines only one after another.
    std::vector<GifPixelType> line(size_t(desc.Width));
    for (const int row : rowOrder(desc.Height, desc.Interlace)) {
        // A block cut off keeps the lines read; the canvas shows under the rest.
        if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR) {
            m_damaged = m_ended = true;
            break;
        }
        const int y = desc.Top + row;
        // Rows outside the canvas are decoded and dropped.
        if (y < visible.top() || y > visible.bottom())
            continue;
        auto *out = reinterpret_cast<QRgb *>(m_canvas.scanLine(y));
        for (int x = visible.left(); x <= visible.right(); ++x) {
            const GifPixelType index = line[size_t(x - desc.Left)];
            // NO_TRANSPARENT_COLOR is negative, so with no transparent index every pixel is drawn.
            if (index != transparent)
                out[x] = colours[index];
        }
    }
    return true;
}

bool Decoder::readExtension()
{
    GifFileType *gif = gifOf(m_file);
    int code = 0;
    GifByteType *block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
        return false;
    bool loopBlockNext = false;
    // The graphics control values apply to the next image block only; nextFrame resets them once
    // that block is drawn.
    if (block && code == GRAPHICS_EXT_FUNC_CODE) {
        GraphicsControlBlock control;
        if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
            m_nextDelay = control.DelayTime;
            m_nextDisposal = control.DisposalMode;
            m_nextTransparent = control.TransparentColor;
        }
    } else if (block && code == APPLICATION_EXT_FUNC_CODE && block[0] == 11) {
        loopBlockNext = std::memcmp(block + 1, "NETSCAPE2.0", 11) == 0 ||
                        std::memcmp(block + 1, "ANIMEXTS1.0", 11) == 0;
    }
    // Every remaining sub-block must be read, used or not, before the next record can be reached.
    while (block) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
            return false;
        // The sub-block after a looping identifier holds length ≥ 3, id 1, then a little-endian
        // count: the bytes 3, 1, 5, 0 give 5.
        if (loopBlockNext && block && block[0] >= 3 && block[1] == 1)
            m_loopCount = block[2] | block[3] << 8;
        loopBlockNext = false;
    }
    return true;
}

// Reads the records up to the next image block, taking in the extensions before it.
bool Decoder::toNextImage()
{
    GifFileType *gif = gifOf(m_file);
    while (!m_imageNext && !m_ended) {
        // Taken before the call, so a file that stops cleanly between blocks can be told apart
        // from one that breaks inside a record.
        const bool allRead = m_source->read >= m_source->data.size();
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) {
            // A file that stops between blocks has only lost its trailer.
            m_damaged = !allRead;
            m_ended = true;
        } else if (type == TERMINATE_RECORD_TYPE) {
            m_ended = true;
        } else if (type == EXTENSION_RECORD_TYPE) {
            if (!readExtension())
                m_damaged = m_ended = true;
        } else if (type == IMAGE_DESC_RECORD_TYPE) {
            // The descriptor record is found but not read. The flag makes repeated hasAnotherFrame
            // calls stop here, and nextFrame clears it.
            m_imageNext = true;
        } else {
            m_damaged = m_ended = true;
        }
    }
    return m_imageNext;
}

bool Decoder::hasAnotherFrame()
{
    // Looks ahead to the next image record without drawing it or consuming its descriptor.
    return m_file && m_failure == DecodeFailure::None && toNextImage();
}

std::optional<Frame> Decoder::nextFrame()
{
    if (!m_file || m_failure != DecodeFailure::None)
        return std::nullopt;
    GifFileType *gif = gifOf(m_file);
    if (!toNextImage() || DGifGetImageDesc(gif) == GIF_ERROR) {
        if (m_imageNext) // the block's record was there, its description broken
            m_damaged = m_ended = true;
        m_imageNext = false;
        // Only a failure before any frame was drawn makes the whole decode fail; later, the
        // animation simply ends.
        if (!m_started)
            m_failure = DecodeFailure::Damaged;
        return std::nullopt;
    }
    m_imageNext = false;
    const bool drew = drawBlock(m_nextTransparent, m_nextDisposal);
    // giflib keeps a record of every block read, which the low-level reading here
    // never needs: dropped, so a file of many tiny blocks cannot pile them up.
    GifFreeSavedImages(gif);
    // Kept in step with the list just freed.
    gif->ImageCount = 0;
    if (!drew)
        return std::nullopt;
    m_started = true;
    // GIF delays are in hundredths of a second: 7 becomes 70 ms.
    const int frameDelay = m_nextDelay * 10;
    m_nextDelay = 0;
    m_nextDisposal = DISPOSAL_UNSPECIFIED;
    m_nextTransparent = NO_TRANSPARENT_COLOR;
    // The third value is false once any damage has been seen, including a block cut off in this
    // frame.
    return Frame{m_canvas, frameDelay, !m_damaged};
}

DecodedPicture decodeFirstFrame(QByteArrayView data, qint64 limit)
{
    Decoder decoder(data, limit);
    std::optional<Frame> frame = decoder.nextFrame();
    if (!frame)
        return decodeFailed(decoder.failure(), decoder.canvasSize());
    DecodedPicture result;
    result.image = std::move(frame->image);
    result.naturalSize = result.image.size();
    // True when another image record follows; it is found but not drawn.
    result.animated = decoder.hasAnotherFrame();
    return result;
}

} // namespace vantaloop::gif
