// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/webp_decoder.h"

#include "picture/colour.h"
#include "picture/fit.h"

#include <QByteArray>
#include <webp/decode.h>

namespace vantaloop::webp {

namespace {

quint32 le32(QByteArrayView data, qsizetype at)
{
    const auto *p = reinterpret_cast<const uchar *>(data.data()) + at;
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

// The body of the RIFF chunk of this kind, or nothing. Sizes come from the file: each
// is checked against what is left.
QByteArrayView chunk(QByteArrayView data, const char *kind)
{
    for (qsizetype at = 12; at + 8 <= data.size();) {
        const quint64 size = le32(data, at + 4);
        if (size > quint64(data.size() - at - 8))
            break;
        if (data.sliced(at, 4) == kind)
            return data.sliced(at + 8, qsizetype(size));
        at += 8 + qsizetype(size) + qsizetype(size & 1);
    }
    return {};
}

DecodeFailure failureFor(VP8StatusCode status)
{
    switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY:
        return DecodeFailure::NoMemory;
    case VP8_STATUS_UNSUPPORTED_FEATURE:
        return DecodeFailure::Unsupported;
    default:
        return DecodeFailure::Damaged;
    }
}

} // namespace

bool isAnimated(QByteArrayView data)
{
    const QByteArrayView header = chunk(data, "VP8X");
    return !header.isEmpty() && (uchar(header[0]) & 0x02) != 0;
}

DecodedPicture decode(QByteArrayView data, QSize fitInto, qint64 limit)
{
    const auto *bytes = reinterpret_cast<const uint8_t *>(data.data());
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        return decodeFailed(DecodeFailure::Unsupported);
    const VP8StatusCode header = WebPGetFeatures(bytes, size_t(data.size()), &config.input);
    if (header != VP8_STATUS_OK)
        return decodeFailed(failureFor(header));
    const QSize stored(config.input.width, config.input.height);
    if (stored.isEmpty())
        return decodeFailed(DecodeFailure::Damaged);
    const QSize shown = fitInto.isValid() ? fittedSize(stored, fitInto) : stored;
    const bool alpha = config.input.has_alpha != 0;
    const QImage::Format format =
        alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    // At its peak: the file, the library's working memory (a lossless picture is
    // decoded whole, four bytes a pixel, before it is scaled) and the picture.
    if (data.size() + imageBytes(stored, QImage::Format_ARGB32) + imageBytes(shown, format) > limit)
        return decodeFailed(DecodeFailure::TooLarge, stored);
    QImage image = newPicture(shown, format);
    if (image.isNull())
        return decodeFailed(DecodeFailure::NoMemory);

    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "pixel layout assumes a little-endian machine");
    config.output.colorspace = alpha ? MODE_bgrA : MODE_BGRA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = image.bits();
    config.output.u.RGBA.stride = int(image.bytesPerLine());
    config.output.u.RGBA.size = size_t(image.sizeInBytes());
    config.options.use_threads = 1;
    if (shown != stored) {
        config.options.use_scaling = 1;
        config.options.scaled_width = shown.width();
        config.options.scaled_height = shown.height();
    }
    // A file cut off or broken anywhere is refused whole: libwebp says so, rather than
    // leaving lines unwritten.
    const VP8StatusCode status = WebPDecode(bytes, size_t(data.size()), &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK)
        return decodeFailed(failureFor(status));
    DecodedPicture result;
    result.naturalSize = stored;
    colour::toSrgb(image, chunk(data, "ICCP").toByteArray());
    result.image = std::move(image);
    return result;
}

} // namespace vantaloop::webp
