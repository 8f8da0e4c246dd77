// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/decoded_picture.h"
#include "picture/shown_part.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <optional>

// What the program and a decoding helper say to each other. Each message is one
// packet of a sequenced-packet socket (Windows: a length-prefixed message on a pipe);
// the file to decode travels beside the request as an open descriptor and the pixels
// beside the reply as sealed shared memory, neither in the bytes here. Every reader
// takes bytes the other side may have written to do harm: nothing is trusted, every
// number is checked before it is used.
namespace vantaloop::sandbox {

// Bumped with any change to the layout below; a message of another version is refused.
inline constexpr quint32 ProtocolVersion = 2;
// No message is longer: a sequenced packet of this size fits the socket's buffer.
inline constexpr qsizetype MessageLimit = qsizetype(16) * 1024;

// What the program asks for: the picture in the file sent beside it, as decodePicture
// would give it.
struct DecodeRequest {
    QSize fitInto;                   // invalid: the picture's own size
    qreal scale = 1;                 // the screen's device pixel ratio
    std::optional<ShownPlace> shown; // at its own size: only the part seen there is kept
    qint64 limit = DecodeLimitBytes; // the memory rule for this one picture

    friend bool operator==(const DecodeRequest &, const DecodeRequest &) = default;
};

// How the pixels sent beside a reply lie in their shared memory, as QImage lays them.
struct PixelLayout {
    QSize size;
    qsizetype bytesPerLine = 0;
    QImage::Format format = QImage::Format_Invalid;
    QList<QRgb> colorTable; // for the indexed formats (XBM, PCX): at most 256 colours
    // The colour space the picture is tagged with, as an ICC profile (empty: none). Its
    // colours are turned already; the tag says what they are (sRGB, or what a file
    // whose description is passed over as sRGB in all but rounding says).
    QByteArray colourProfile;

    // The bytes the pixels take, which the shared memory must hold exactly.
    qint64 bytes() const { return qint64(bytesPerLine) * size.height(); }
    friend bool operator==(const PixelLayout &, const PixelLayout &) = default;
};

// The helper's answer: a DecodedPicture less its pixels, a moving picture's file (which
// the program has) and the failure's text, which the program words itself from the
// kind (and, for a picture too large, its size): no text of the helper's reaches the
// user.
struct DecodeReply {
    DecodeFailure failure = DecodeFailure::None;
    QSize naturalSize; // for a picture too large, the size it declares
    bool animated = false;
    QRect part;
    QSize wholeSize;
    std::optional<PixelLayout> pixels; // on success only

    friend bool operator==(const DecodeReply &, const DecodeReply &) = default;
};

// What a helper says once, when it is ready, about the confinement it runs under (the
// system-call filter always: a helper that cannot load it ends).
struct HelperReady {
    bool fileAccess = false;  // Landlock refuses every file access
    qint64 addressSpace = -1; // the address-space limit in bytes; -1: none (sanitizer builds)

    friend bool operator==(const HelperReady &, const HelperReady &) = default;
};

// How long the program waits for the answer to a picture whose file has fileBytes: 10 s
// and 1 s more for each MiB (the file's size is what the program knows of a picture
// before it is decoded; a 24-megapixel JPEG takes a tenth of a second), at most 120 s.
qint64 decodeSeconds(qint64 fileBytes);

QByteArray encodeRequest(const DecodeRequest &request);
// Nothing when the bytes are not a well-formed request of this version.
std::optional<DecodeRequest> readRequest(QByteArrayView bytes);

QByteArray encodeReply(const DecodeReply &reply);
// Nothing when the bytes are not a well-formed reply of this version: a failure with
// pixels or a success without, sizes out of range, a layout whose rows do not hold their
// pixels, an unknown failure kind.
std::optional<DecodeReply> readReply(QByteArrayView bytes);

QByteArray encodeReady(const HelperReady &ready);
std::optional<HelperReady> readReady(QByteArrayView bytes);

// The picture a reply describes, its pixels in image (null for a failure); a failure's
// reason in the program's own words.
DecodedPicture pictureFrom(const DecodeReply &reply, QImage image);

// Gives image (laid over a reply's pixels) the colour table and the colour space its
// layout names.
void applyColours(QImage &image, const PixelLayout &layout);

// The layout of image, when its format can be sent (every QImage format but Invalid).
std::optional<PixelLayout> layoutOf(const QImage &image);

} // namespace vantaloop::sandbox
