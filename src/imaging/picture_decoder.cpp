// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/picture_decoder.h"

#include "formats/bmp_decoder.h"
#include "formats/gif_decoder.h"
#include "formats/heif_decoder.h"
#include "formats/jpeg_decoder.h"
#include "formats/jxl_decoder.h"
#include "formats/pcx/pcx_header.h"
#include "formats/qt_reader.h"
#include "formats/raw_decoder.h"
#include "formats/svg_reader.h"
#include "formats/webp_decoder.h"
#include "picture/fit.h"
#include "platform/file_names.h"

#include <QFile>
#include <QImage>
#include <limits>
#include <optional>

namespace vantaloop {

namespace {

DecodeFailure pcxFailure(pcx::Problem problem)
{
    switch (problem) {
    case pcx::Problem::UnknownLayout:
        return DecodeFailure::Unsupported;
    case pcx::Problem::NotPcx:
        return DecodeFailure::NotAPicture;
    default:
        return DecodeFailure::Damaged;
    }
}

// The size an XBM file declares in its two #define lines, which must come first
// (after any comment lines), as Qt's reader takes them; nothing when the bytes do not
// start like an XBM file. Sides are kept in 64 bits: a file may declare anything.
std::optional<std::pair<qint64, qint64>> xbmDeclaredSize(QByteArrayView data)
{
    // Qt's reader looks no further than its first 4 KiB for the header.
    QList<QByteArrayView> lines;
    for (QByteArrayView rest = data.first(qMin<qsizetype>(data.size(), 4096)); !rest.isEmpty();) {
        const qsizetype end = rest.indexOf('\n');
        lines.append(end < 0 ? rest : rest.first(end));
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
    }
    qsizetype at = 0;
    while (at < lines.size() && !lines[at].startsWith('#'))
        ++at;
    qint64 sides[2] = {0, 0};
    for (qint64 &side : sides) {
        if (at >= lines.size())
            return std::nullopt;
        const QList<QByteArray> words = lines[at++].toByteArray().simplified().split(' ');
        bool number = false;
        side = words.size() == 3 && words[0] == "#define" ? words[2].toLongLong(&number) : 0;
        if (!number)
            return std::nullopt;
    }
    return std::pair{sides[0], sides[1]};
}

// Qt's XBM reader takes at most this many pixels a side, and calls a file declaring
// more no XBM at all.
constexpr qint64 XbmLargestSide = 32767;

DecodedPicture decodeXbm(const QByteArray &data, std::pair<qint64, qint64> declared, qint64 limit)
{
    const auto [width, height] = declared;
    const QSize size =
        width <= std::numeric_limits<int>::max() && height <= std::numeric_limits<int>::max()
            ? QSize(int(width), int(height))
            : QSize();
    // Checked before Qt's reader, which reads the whole picture only to say it can.
    if (width > XbmLargestSide || height > XbmLargestSide ||
        2 * data.size() + imageBytes(size, QImage::Format_MonoLSB) > limit)
        return decodeFailed(DecodeFailure::TooLarge, size);
    DecodedPicture decoded = qtreader::decode(data, "xbm", {}, limit);
    // Qt's reader fails in the same way when its picture cannot be allocated.
    if (decoded.failure == DecodeFailure::Damaged && !size.isEmpty() &&
        QImage(size, QImage::Format_MonoLSB).isNull())
        return decodeFailed(DecodeFailure::NoMemory);
    return decoded;
}

// The formats told apart by their content; Other is left to Qt's readers.
enum class Format { Jpeg, Gif, Bmp, Png, Webp, Raw, Tiff, Heif, Jxl, Pcx, Xbm, Svg, Other };

Format formatByContent(const QByteArray &data)
{
    if (jpeg::looksLikeJpeg(data))
        return Format::Jpeg;
    if (gif::looksLikeGif(data))
        return Format::Gif;
    if (bmp::looksLikeBmp(data))
        return Format::Bmp;
    if (qtreader::looksLikePng(data))
        return Format::Png;
    if (qtreader::looksLikeWebp(data))
        return Format::Webp;
    // Most camera RAW files are TIFF files too: told apart before.
    if (raw::looksLikeRaw(data))
        return Format::Raw;
    if (qtreader::looksLikeTiff(data))
        return Format::Tiff;
    if (heif::looksLikeHeif(data))
        return Format::Heif;
    if (jxl::looksLikeJxl(data))
        return Format::Jxl;
    if (pcx::hasSignature(data))
        return Format::Pcx;
    if (xbmDeclaredSize(data))
        return Format::Xbm;
    if (svg::looksLikeSvg(data))
        return Format::Svg;
    return Format::Other;
}

DecodedPicture decodeByContent(const QByteArray &data, QSize fitInto, qint64 limit, qreal scale,
                               const std::stop_token &stop, const KeptPart &keep)
{
    if (stop.stop_requested())
        return decodeFailed(DecodeFailure::Stopped);
    switch (formatByContent(data)) {
    case Format::Jpeg:
        return jpeg::decode(data, fitInto, limit, stop, keep);
    case Format::Gif:
        return gif::decodeFirstFrame(data, limit);
    case Format::Bmp:
        return bmp::decode(data, limit);
    case Format::Png:
        return qtreader::decode(data, "png", fitInto, limit);
    case Format::Webp:
        // Qt's reader composes an animation's frames; libwebp reads a still quicker.
        return webp::isAnimated(data) ? qtreader::decode(data, "webp", fitInto, limit)
                                      : webp::decode(data, fitInto, limit);
    case Format::Raw: {
        DecodedPicture decoded = raw::decode(data, fitInto, limit, stop);
        // A TIFF from a scanner whose maker also makes cameras is a TIFF after all.
        if (decoded.failure == DecodeFailure::NotAPicture && qtreader::looksLikeTiff(data))
            return qtreader::decode(data, "tiff", fitInto, limit);
        return decoded;
    }
    case Format::Tiff:
        return qtreader::decode(data, "tiff", fitInto, limit);
    case Format::Heif:
        return heif::decode(data, fitInto, limit);
    case Format::Jxl:
        return jxl::decodeFirstFrame(data, fitInto, limit);
    case Format::Pcx: {
        pcx::Problem problem = pcx::Problem::None;
        pcx::parseHeader(QByteArrayView(data).first(qMin(data.size(), pcx::HeaderSize)), &problem);
        if (problem != pcx::Problem::None)
            return decodeFailed(pcxFailure(problem));
        return qtreader::decode(data, "pcx", {}, limit);
    }
    case Format::Xbm:
        return decodeXbm(data, *xbmDeclaredSize(data), limit);
    case Format::Svg:
        return svg::decode(data, fitInto, scale, limit);
    case Format::Other:
        break;
    }
    return qtreader::decodeOther(data, limit);
}

} // namespace

DecodedPicture decodePictureData(const QByteArray &data, QSize fitInto, qint64 limit, qreal scale,
                                 const std::stop_token &stop, const KeptPart &keep)
{
    const KeptPart kept = fitInto.isValid() ? KeptPart() : keep;
    DecodedPicture result = decodeByContent(data, fitInto, limit, scale, stop, kept);
    if (!result.ok())
        return result;
    result.image = fitPicture(std::move(result.image), fitInto);
    // The formats decoded whole keep their part alone too; a moving picture's frames
    // all come whole.
    if (kept && result.part.isNull() && !result.animated) {
        const QRect whole = result.image.rect();
        const QRect part = kept(whole.size()).intersected(whole);
        if (!part.isEmpty() && part != whole) {
            result.image = result.image.copy(part);
            if (result.image.isNull())
                return decodeFailed(DecodeFailure::NoMemory);
            result.part = part;
            result.wholeSize = whole.size();
        }
    }
    return result;
}

DecodeFailure readPictureFile(const QString &path, QByteArray &bytes)
{
    QFile file;
    if (!platform::openForReading(file, path).isEmpty())
        return DecodeFailure::Unreadable;
    // The file's bytes are part of what the decode holds.
    if (file.size() > DecodeLimitBytes)
        return DecodeFailure::TooLarge;
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return DecodeFailure::Unreadable;
    return DecodeFailure::None;
}

bool startsLikePicture(const QString &path)
{
    // Enough for every signature, an XBM's size lines and an SVG's opening tag.
    constexpr qint64 HeadBytes = qint64{64} << 10;
    QFile file;
    if (!platform::openForReading(file, path).isEmpty())
        return false;
    return formatByContent(file.read(HeadBytes)) != Format::Other;
}

DecodedPicture decodePicture(const QString &path, QSize fitInto, qreal scale,
                             const std::stop_token &stop, const KeptPart &keep)
{
    QByteArray data;
    const DecodeFailure failure = readPictureFile(path, data);
    if (failure != DecodeFailure::None)
        return decodeFailed(failure);
    DecodedPicture result = decodePictureData(data, fitInto, DecodeLimitBytes, scale, stop, keep);
    if (result.animated)
        result.source = std::move(data);
    return result;
}

} // namespace vantaloop
