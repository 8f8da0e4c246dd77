// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/jpeg_decoder.h"

#include "platform/image_memory.h"
#include "player/presentation.h"

#include <QTransform>
#include <cstring>
#include <memory>
#include <new>
#include <turbojpeg.h>

namespace vantaloop::jpeg {

namespace {

struct HandleDeleter {
    void operator()(void *handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleDeleter>;

quint32 read16(const uchar *p, bool little)
{
    return little ? p[0] | p[1] << 8 : p[0] << 8 | p[1];
}

quint32 read32(const uchar *p, bool little)
{
    return little ? read16(p, true) | read16(p + 2, true) << 16
                  : read16(p, false) << 16 | read16(p + 2, false);
}

// The orientation tag in a TIFF block (the body of an EXIF segment). Offsets come
// from the file and may be anything up to 2^32 - 1: every bound is checked in 64
// bits, so no sum can wrap past the end of the block.
int orientationInTiff(const uchar *tiff, qsizetype size)
{
    if (size < 8)
        return 1;
    const bool little = tiff[0] == 'I' && tiff[1] == 'I';
    if (!little && !(tiff[0] == 'M' && tiff[1] == 'M'))
        return 1;
    const auto end = quint64(size);
    const quint64 ifd = read32(tiff + 4, little);
    if (ifd > end || end - ifd < 2)
        return 1;
    const quint64 count = read16(tiff + ifd, little);
    for (quint64 i = 0; i < count; ++i) {
        const quint64 entry = ifd + 2 + 12 * i;
        if (entry > end || end - entry < 12)
            break;
        if (read16(tiff + entry, little) == 0x0112) {
            const quint32 value = read16(tiff + entry + 8, little);
            return value >= 1 && value <= 8 ? int(value) : 1;
        }
    }
    return 1;
}

// A picture decoded only to be fitted is thrown away at once. Each decoding thread
// keeps one buffer for it, so a step through large pictures does not pay for fresh
// pages every time (6 MB for a 24 MP picture shown at 1024 x 768); a larger picture
// gets memory of its own, so no thread keeps more than this.
constexpr qint64 ScratchLimitBytes = qint64(64) * 1024 * 1024;

// An image over the thread's buffer: it must not outlive the next decode on this
// thread, so only the fitted copy made from it is kept. Null when too large.
QImage scratchImage(QSize size, QImage::Format format)
{
    thread_local std::unique_ptr<uchar[]> buffer;
    thread_local qint64 capacity = 0;
    const qint64 bytes = imageBytes(size, format);
    if (bytes > ScratchLimitBytes)
        return {};
    if (bytes > capacity) {
        buffer.reset(new (std::nothrow) uchar[size_t(bytes)]);
        capacity = buffer ? bytes : 0;
        if (!buffer)
            return {};
    }
    return QImage(buffer.get(), size.width(), size.height(), qsizetype(bytes / size.height()),
                  format);
}

bool turnsSideways(int orientation)
{
    return orientation >= 5;
}

} // namespace

bool looksLikeJpeg(QByteArrayView data)
{
    return data.size() >= 3 && uchar(data[0]) == 0xFF && uchar(data[1]) == 0xD8 &&
           uchar(data[2]) == 0xFF;
}

int exifOrientation(QByteArrayView data)
{
    const auto *p = reinterpret_cast<const uchar *>(data.data());
    qsizetype at = 2;
    // Walk the markers before the picture data; EXIF lives in an APP1 segment.
    while (at + 4 <= data.size() && p[at] == 0xFF) {
        const uchar marker = p[at + 1];
        if (marker == 0xDA || marker == 0xD9)
            break;
        const qsizetype length = read16(p + at + 2, false);
        if (length < 2 || length > data.size() - at - 2)
            break;
        if (marker == 0xE1 && length >= 8 && std::memcmp(p + at + 4, "Exif\0\0", 6) == 0)
            return orientationInTiff(p + at + 10, length - 8);
        at += 2 + length;
    }
    return 1;
}

QImage oriented(QImage image, int orientation)
{
    switch (orientation) {
    case 2:
        return image.mirrored(true, false);
    case 3:
        return image.mirrored(true, true);
    case 4:
        return image.mirrored(false, true);
    case 5:
        return image.transformed(QTransform(0, 1, 1, 0, 0, 0));
    case 6:
        return image.transformed(QTransform().rotate(90));
    case 7:
        return image.transformed(QTransform(0, -1, -1, 0, 0, 0));
    case 8:
        return image.transformed(QTransform().rotate(270));
    default:
        return image;
    }
}

QSize Scale::applied(QSize size) const
{
    const tjscalingfactor factor{num, denom};
    return {TJSCALED(size.width(), factor), TJSCALED(size.height(), factor)};
}

Scale coveringScale(QSize size, QSize cover)
{
    Scale chosen;
    int factorCount = 0;
    const tjscalingfactor *factors = tjGetScalingFactors(&factorCount);
    if (!cover.isValid() || !factors)
        return chosen;
    const QSize wanted(std::min(size.width(), cover.width()),
                       std::min(size.height(), cover.height()));
    for (int i = 0; i < factorCount; ++i) {
        const Scale candidate{factors[i].num, factors[i].denom};
        const QSize scaled = candidate.applied(size);
        const bool covers = scaled.width() >= wanted.width() && scaled.height() >= wanted.height();
        if (covers && candidate.num * chosen.denom < chosen.num * candidate.denom)
            chosen = candidate;
    }
    return chosen;
}

std::optional<DecodedPicture> decode(QByteArrayView data, QSize cover, qint64 limit)
{
    Handle handle(tjInitDecompress());
    if (!handle)
        return decodeFailed(DecodeFailure::NoMemory);
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.data());
    const auto size = static_cast<unsigned long>(data.size());
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    // A warning (an unknown JFIF version, stray bytes between markers) still leaves
    // a header that can be decoded. Whatever TurboJPEG refuses outright (uncommon
    // chroma subsampling, CMYK) goes to libjpeg-turbo's full decompressor instead.
    if (tjDecompressHeader3(handle.get(), bytes, size, &width, &height, &subsampling,
                            &colourspace) != 0 &&
        tjGetErrorCode(handle.get()) != TJERR_WARNING)
        return std::nullopt;
    if (width <= 0 || height <= 0 || subsampling < 0)
        return std::nullopt;
    if (colourspace == TJCS_CMYK || colourspace == TJCS_YCCK)
        return std::nullopt;

    const int orientation = exifOrientation(data);
    const QSize natural = turnsSideways(orientation) ? QSize(height, width) : QSize(width, height);
    const QSize coverUnturned = turnsSideways(orientation) ? cover.transposed() : cover;

    const Scale scale = coveringScale(QSize(width, height), coverUnturned);
    const QSize scaled = scale.applied(QSize(width, height));
    const int w = scaled.width();
    const int h = scaled.height();
    const bool grey = colourspace == TJCS_GRAY;
    const QImage::Format format = grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32;
    // Fitted before it is turned, so the turned copy is the small one; the size is
    // the one the upright picture fits at.
    const QSize upright = turnsSideways(orientation) ? scaled.transposed() : scaled;
    const QSize shownUpright = presentation::fittedSize(upright, cover.isValid() ? cover : upright);
    const QSize shown = turnsSideways(orientation) ? shownUpright.transposed() : shownUpright;
    const bool fitting = shown != scaled;
    const bool turning = orientation != 1;
    // At its peak the decode holds the file, the picture as decoded and, when it is
    // fitted or turned, the fitted and the turned copy.
    const qint64 decodedBytes = imageBytes(scaled, format);
    const qint64 shownBytes = imageBytes(shown, format);
    if (data.size() + decodedBytes + (fitting ? shownBytes : 0) + (turning ? shownBytes : 0) >
        limit)
        return decodeFailed(DecodeFailure::TooLarge, natural);
    QImage image = fitting ? scratchImage(scaled, format) : QImage();
    if (image.isNull())
        image = platform::allocateImage(scaled, format);
    if (image.isNull())
        return decodeFailed(DecodeFailure::NoMemory);
    // QImage::Format_RGB32 is 0xffRRGGBB in native order: B, G, R, X bytes here.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "pixel layout assumes a little-endian machine");
    const int pixelFormat = grey ? TJPF_GRAY : TJPF_BGRX;
    // A warning still leaves every line written (a cut-off file ends in grey);
    // after an error some lines may not be, so the picture is not shown.
    if (tjDecompress2(handle.get(), bytes, size, image.bits(), w, int(image.bytesPerLine()), h,
                      pixelFormat, 0) != 0 &&
        tjGetErrorCode(handle.get()) != TJERR_WARNING)
        return decodeFailed(DecodeFailure::Damaged);
    DecodedPicture result;
    result.naturalSize = natural;
    result.image = oriented(fitting ? scaledDown(image, shown) : std::move(image), orientation);
    if (result.image.isNull())
        return decodeFailed(DecodeFailure::NoMemory);
    return result;
}

} // namespace vantaloop::jpeg
