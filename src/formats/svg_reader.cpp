// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/svg_reader.h"

#include "formats/qt_reader.h"
#include "formats/svg_text.h"
#include "formats/zlib_data.h"
#include "picture/fit.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <climits>

namespace vantaloop::svg {

namespace {

// What Qt SVG's parsed document takes for a byte of the drawing's text: measured at
// about 11 on a drawing of 50,000 small circles (short elements are the worst case),
// counted as 16.
constexpr qint64 SvgDocumentPerTextByte = 16;

bool startsLikeSvgText(QByteArrayView text)
{
    text = text.first(std::min<qsizetype>(text.size(), 4096));
    if (text.startsWith("\xef\xbb\xbf"))
        text = text.sliced(3);
    text = text.trimmed();
    return text.startsWith('<') && text.contains("<svg");
}

// The size a drawing is rendered at: its nominal size times scale, fitted.
QSize drawingSize(QSize nominal, QSize fitInto, qreal scale)
{
    const QSize natural = (QSizeF(nominal) * scale).toSize().expandedTo(QSize(1, 1));
    if (!fitInto.isValid())
        return natural;
    return fittedSize(natural, fitInto).expandedTo(QSize(1, 1));
}

} // namespace

bool looksLikeSvg(QByteArrayView data)
{
    if (!isGzip(data))
        return startsLikeSvgText(data);
    // A file cut off is still told by its start, and then found damaged.
    QByteArray start;
    inflated(data, true, 4096, start);
    return startsLikeSvgText(start);
}

DecodedPicture decode(const QByteArray &data, QSize fitInto, qreal scale, qint64 limit)
{
    // SVGZ is unpacked here, bounded by the memory rule: Qt SVG would unpack it all,
    // however large it grew.
    QByteArray text = data;
    if (isGzip(data)) {
        const qint64 room = (limit - data.size()) / (1 + SvgDocumentPerTextByte);
        if (room <= 0)
            return decodeFailed(DecodeFailure::TooLarge);
        switch (inflated(data, true, qsizetype(std::min<qint64>(room, INT_MAX)), text)) {
        case Inflated::Whole:
            break;
        case Inflated::Longer:
            return decodeFailed(DecodeFailure::TooLarge);
        case Inflated::Broken:
            return decodeFailed(DecodeFailure::Damaged);
        }
    }
    svgtext::SelfContained drawing = svgtext::selfContained(text);
    if (!drawing.wellFormed)
        return decodeFailed(DecodeFailure::Damaged);
    // The file, its unpacked text, the text written again without what reaches outside,
    // the document Qt SVG makes of it and the pictures embedded in it: all held once Qt
    // SVG has read the drawing, which it does to tell its size.
    const qint64 read = data.size() + (text.isSharedWith(data) ? 0 : text.size()) +
                        (drawing.text.isSharedWith(text) ? 0 : drawing.text.size()) +
                        qint64(drawing.text.size()) * SvgDocumentPerTextByte +
                        drawing.embeddedBytes;
    if (read > limit)
        return decodeFailed(DecodeFailure::TooLarge);
    qtreader::allowReadersOurLimit();
    QBuffer buffer(&drawing.text);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "svg");
    const QSize nominal = reader.size();
    if (!reader.canRead() || nominal.isEmpty())
        return decodeFailed(DecodeFailure::Damaged);
    const QSize natural = drawingSize(nominal, {}, scale);
    const QSize shown = drawingSize(nominal, fitInto, scale);
    // And the picture.
    if (read + imageBytes(shown, QImage::Format_ARGB32_Premultiplied) > limit)
        return decodeFailed(DecodeFailure::TooLarge, natural);
    reader.setScaledSize(shown);
    DecodedPicture result;
    if (!reader.read(&result.image))
        return qtreader::readFailure(reader);
    if (result.image.size() != shown)
        return decodeFailed(DecodeFailure::Damaged);
    result.naturalSize = natural;
    return result;
}

} // namespace vantaloop::svg
