// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/colour.h"
#include "picture/decoded_picture.h"
#include "picture/frame_source.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSize>
#include <memory>
#include <optional>

// JPEG XL through libjxl, still and animated, on the library's own thread runner.
namespace vantaloop::jxl {

// True when the bytes start like a JPEG XL file: a bare codestream or the container.
bool looksLikeJxl(QByteArrayView data);

// Reads a JPEG XL file a frame at a time: each frame is the whole picture, turned as
// its orientation says (the library composes the layers and turns). The size is
// checked against limit from the header, before the library decodes anything: the
// file, the library's working planes, the frame being written and, when fitInto is
// valid, its fitted copy.
class Decoder : public FrameSource {
public:
    // data must outlive the decoder.
    Decoder(QByteArrayView data, qint64 limit, QSize fitInto = {});
    ~Decoder() override;
    Decoder(const Decoder &) = delete;
    Decoder &operator=(const Decoder &) = delete;

    // The upright picture's size, once the header has been read.
    QSize size() const { return m_size; }
    // The next frame, into sRGB.
    std::optional<Frame> nextFrame() override;
    // The next frame as the library writes it, before its colours are turned.
    std::optional<Frame> nextFrameAsStored();
    // Turns a frame's picture (or a smaller copy of it) into sRGB, from the colours
    // the file says its pixels are in.
    void toSrgb(QImage &image) const;
    bool hasAnotherFrame() override;
    bool failed() const override { return m_failure != DecodeFailure::None; }
    DecodeFailure failure() const { return m_failure; }
    // The file's loop count: 0 for ever, N showings in all.
    int showings() const override { return m_showings; }
    qint64 workingBytes() const override;

private:
    struct Library;
    enum class Stop { Frame, Image, End, Failed };
    // Runs the library to the next frame's header (Frame), its picture (Image), the end
    // of the file or a failure.
    Stop run(bool atFrameHeader);
    bool takeHeader();
    bool takeColours();
    bool takeDepthForHdr();
    bool giveOutputBuffer();

    std::unique_ptr<Library> m_library;
    QByteArrayView m_data;
    qint64 m_limit = 0;
    QSize m_fitInto;
    QSize m_size;
    QImage m_output;                                // the frame being written
    QByteArray m_profile;                           // the pixels' colour profile, when not sRGB
    std::optional<colour::CodePoints> m_codePoints; // an HDR picture's, tone-mapped
    int m_showings = 1;
    int m_frameDelayMs = 0;
    double m_msPerTick = 0;
    bool m_frameStarted = false; // the next frame's header has been read, not its picture
    DecodeFailure m_failure = DecodeFailure::None;
};

// The picture a still view shows: the first frame, fitted into fitInto when it is
// valid, and whether more frames follow.
DecodedPicture decodeFirstFrame(QByteArrayView data, QSize fitInto, qint64 limit);

} // namespace vantaloop::jxl
