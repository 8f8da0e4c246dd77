// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/tiff_decoder.h"

#include "formats/jpeg_decoder.h"

#include <QColorSpace>
#include <QSysInfo>
#include <QtEndian>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <tiffio.h>

namespace vantaloop::tiff {

namespace {

// The file's bytes as libtiff reads them: no mapping, so the library never works on
// the caller's memory, only on copies of its own.
struct Source {
    QByteArrayView data;
    toff_t at = 0;
};

tmsize_t readSource(thandle_t handle, void *out, tmsize_t size)
{
    auto *source = static_cast<Source *>(handle);
    const toff_t total = toff_t(source->data.size());
    if (size <= 0 || source->at >= total)
        return 0;
    const tmsize_t count = tmsize_t(std::min<toff_t>(toff_t(size), total - source->at));
    std::memcpy(out, source->data.data() + source->at, size_t(count));
    source->at += toff_t(count);
    return count;
}

tmsize_t writeNothing(thandle_t, void *, tmsize_t)
{
    return 0;
}

toff_t seekSource(thandle_t handle, toff_t offset, int whence)
{
    auto *source = static_cast<Source *>(handle);
    switch (whence) {
    case SEEK_SET:
        source->at = offset;
        break;
    case SEEK_CUR:
        source->at += offset;
        break;
    case SEEK_END:
        source->at = toff_t(source->data.size()) + offset;
        break;
    default:
        return toff_t(-1);
    }
    return source->at;
}

int closeNothing(thandle_t)
{
    return 0;
}

toff_t sourceSize(thandle_t handle)
{
    return toff_t(static_cast<Source *>(handle)->data.size());
}

int mapNothing(thandle_t, void **, toff_t *)
{
    return 0;
}

void unmapNothing(thandle_t, void *, toff_t) {}

// The library's messages are its own: what the user reads is the failure's kind.
int sayNothing(TIFF *, void *, const char *, const char *, va_list)
{
    return 1;
}

struct Closer {
    void operator()(TIFF *tiff) const { TIFFClose(tiff); }
};
using Tiff = std::unique_ptr<TIFF, Closer>;

// Opens the file's first page; maxAlloc bounds each allocation the library makes.
Tiff open(Source &source, qint64 maxAlloc)
{
    TIFFOpenOptions *options = TIFFOpenOptionsAlloc();
    if (!options)
        return nullptr;
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(maxAlloc));
    TIFFOpenOptionsSetErrorHandlerExtR(options, sayNothing, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, sayNothing, nullptr);
    Tiff tiff(TIFFClientOpenExt("picture", "rm", &source, readSource, writeNothing, seekSource,
                                closeNothing, sourceSize, mapNothing, unmapNothing, options));
    TIFFOpenOptionsFree(options);
    return tiff;
}

} // namespace

bool qtMisreads(QByteArrayView data)
{
    Source source{data};
    const Tiff tiff = open(source, DecodeLimitBytes);
    if (!tiff)
        return false;
    uint16_t planes = PLANARCONFIG_CONTIG;
    uint16_t samples = 1;
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_PLANARCONFIG, &planes);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    return planes == PLANARCONFIG_SEPARATE && samples > 1;
}

DecodedPicture decode(QByteArrayView data, qint64 limit)
{
    Source source{data};
    const Tiff tiff = open(source, limit);
    if (!tiff)
        return decodeFailed(DecodeFailure::Damaged);
    TIFF *const file = tiff.get();
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t samples = 1;
    uint16_t orientation = ORIENTATION_TOPLEFT;
    if (!TIFFGetField(file, TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(file, TIFFTAG_IMAGELENGTH, &height) || width == 0 || height == 0 ||
        width > INT_MAX || height > INT_MAX)
        return decodeFailed(DecodeFailure::Damaged);
    TIFFGetFieldDefaulted(file, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(file, TIFFTAG_ORIENTATION, &orientation);
    char reason[1024] = {};
    if (!TIFFRGBAImageOK(file, reason))
        return decodeFailed(DecodeFailure::Unsupported);

    // The library reads a strip (or a tile) of every plane at once; a picture turned a
    // quarter is copied.
    const QSize stored{int(width), int(height)};
    const bool turned = orientation > ORIENTATION_BOTLEFT && orientation <= ORIENTATION_LEFTBOT;
    const QSize upright = turned ? stored.transposed() : stored;
    const qint64 pieceBytes =
        qint64(samples) * (TIFFIsTiled(file) ? TIFFTileSize64(file) : TIFFStripSize64(file));
    const qint64 pictureBytes = imageBytes(stored, QImage::Format_ARGB32);
    if (data.size() + pieceBytes + pictureBytes * (orientation == ORIENTATION_TOPLEFT ? 1 : 2) >
        limit)
        return decodeFailed(DecodeFailure::TooLarge, upright);

    // The interface gives each pixel as the number 0xAABBGGRR, its colour premultiplied
    // by its alpha (an unassociated alpha is multiplied in), and the lines as stored
    // when it is asked for the file's own orientation. Whether there is alpha is its
    // decision (a fourth sample of no stated kind is).
    TIFFRGBAImage reading{};
    if (!TIFFRGBAImageBegin(&reading, file, 1, reason))
        return decodeFailed(DecodeFailure::Damaged);
    const bool alpha = reading.alpha != 0;
    QImage image =
        newPicture(stored, alpha ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGBX8888);
    reading.req_orientation = orientation;
    const bool read =
        !image.isNull() &&
        TIFFRGBAImageGet(&reading, reinterpret_cast<uint32_t *>(image.bits()), width, height);
    TIFFRGBAImageEnd(&reading);
    if (image.isNull())
        return decodeFailed(DecodeFailure::NoMemory);
    if (!read)
        return decodeFailed(DecodeFailure::Damaged);
    if (QSysInfo::ByteOrder == QSysInfo::BigEndian) {
        auto *pixel = reinterpret_cast<uint32_t *>(image.bits());
        for (qsizetype i = 0; i < qsizetype(width) * height; ++i)
            pixel[i] = qbswap(pixel[i]);
    }
    image.convertTo(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    image = jpeg::oriented(std::move(image), orientation);
    if (image.isNull())
        return decodeFailed(DecodeFailure::NoMemory);
    uint32_t profileBytes = 0;
    void *profile = nullptr;
    if (TIFFGetField(file, TIFFTAG_ICCPROFILE, &profileBytes, &profile) && profile)
        image.setColorSpace(QColorSpace::fromIccProfile(
            QByteArray(static_cast<const char *>(profile), qsizetype(profileBytes))));
    DecodedPicture result;
    result.image = std::move(image);
    result.naturalSize = upright;
    return result;
}

} // namespace vantaloop::tiff
