// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QLoggingCategory>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

// What every decoder gives and takes: a decoded picture or the reason it failed, the
// memory rule, and the memory a picture is decoded into.
namespace vantaloop {

// Where decoding failures are reported (passed-over pictures).
Q_DECLARE_LOGGING_CATEGORY(lcDecoding)

// Why a picture could not be decoded. Each kind has one reason worded for the user,
// the same whatever the format.
enum class DecodeFailure {
    None,
    Unreadable,  // the file itself could not be read
    NotAPicture, // no format Vantaloop reads
    Unsupported, // a variant of a known format that is not read
    Damaged,     // the format is known but the content is broken
    TooLarge,    // it would need more memory than one picture may take
    NoMemory,    // the system had no memory for it
    Stopped,     // stopped on request before its end: no one wants the picture any more
    // The picture's decoding helper (a process of its own) ended on this file: it
    // crashed, or went past its memory or processor-time limit.
    DecoderStopped,
    DecoderTimedOut, // the helper gave no answer in the time the file's size allows
};

struct DecodedPicture {
    QImage image;          // ready to draw: the whole picture, or fitted when asked
    QSize naturalSize;     // the upright picture's own size
    bool animated = false; // more frames follow the one in image (a moving GIF)
    QByteArray source;     // a moving picture's file, read once: its further frames
    DecodeFailure failure = DecodeFailure::None;
    QString error; // why the picture could not be decoded; empty on success
    // When only the part of a picture that can be seen was kept: where image lies in
    // the whole upright picture, and the whole's size, in pixels. Null when image is
    // the whole picture.
    QRect part;
    QSize wholeSize;

    bool ok() const { return !image.isNull(); }
    // The whole picture's size in pixels, also when only a part of it was kept.
    QSize pixelSize() const { return part.isNull() ? image.size() : wholeSize; }
};

// Which part of an upright picture of this pixel size is worth keeping (the part the
// screens can show), in its pixels; a decoder keeps the whole when none is given.
using KeptPart = std::function<QRect(QSize whole)>;

// The most memory one decode may hold at its peak: the file's bytes, the decoded
// picture and any working copy (the turned copy of a rotated JPEG). A picture that
// would need more is reported, not decoded: so a small file that declares an enormous
// size is refused at once. 1 GiB holds a 16,000 × 16,000 colour picture.
inline constexpr qint64 DecodeLimitBytes = qint64(1024) * 1024 * 1024;

// A failed decode with the reason for its kind; size is the picture's declared size,
// named when it is too large (and kept as the natural size).
DecodedPicture decodeFailed(DecodeFailure failure, QSize size = {});

// Bytes a picture of this size takes in this format, as QImage lays it out.
qint64 imageBytes(QSize size, QImage::Format format);

// A new picture for a decoder to write into (platform::allocateImage): its pixels hold
// whatever the memory held until the decoder sets them, or the test fill below. Null
// when memory is short.
QImage newPicture(QSize size, QImage::Format format);

// For tests: from now on every picture newPicture hands out, and the memory a decoder
// reuses, comes filled with this byte (-1, the default: left as the allocator gives
// it). Decoding twice with two fills shows whether any pixel depends on what the memory
// held before. Costs nothing while unset.
void setFreshMemoryFill(int byte);
// Fills image with the test fill, when one is set: for memory a decoder reuses.
void applyFreshMemoryFill(QImage &image);

} // namespace vantaloop
