// SPDX-License-Identifier: GPL-3.0-or-later
#include "sandbox/decoder_work.h"

#include "imaging/picture_decoder.h"
#include "picture/shown_part.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <new>

namespace vantaloop::sandbox {

void loadEverything()
{
    // An 8 × 8 sample at half opacity, so every format is written and then read back through the
    // program's own decodePictureData, which loads what a real decode would load.
    QImage sample(8, 8, QImage::Format_ARGB32);
    sample.fill(qRgba(200, 100, 50, 128));
    for (const char *format : {"png", "jpeg", "tiff", "webp", "bmp", "gif", "pcx", "xbm", "ppm"}) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        // A format whose writer is missing here is skipped. The decode fits the picture into 4 ×
        // 4, so the scaling path runs as well.
        if (writer.write(sample))
            (void)decodePictureData(buffer.data(), QSize(4, 4));
    }
    // Text in a drawing loads the fonts, each face when first drawn: the default one and
    // those of the generic families a drawing names, in every style, are opened here
    // (the helper cannot open a font file once shut in).
    QByteArray drawing("<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'>"
                       "<text x='0' y='15' font-size='12'>Ag</text>");
    // Five families in four styles each give 20 text elements beside the default one, all in the
    // one drawing decoded below.
    for (const char *family : {"serif", "sans-serif", "monospace", "cursive", "fantasy"})
        for (const char *style : {"", " font-weight='bold'", " font-style='italic'",
                                  " font-weight='bold' font-style='italic'"})
            drawing += QByteArray("<text x='0' y='15' font-size='12' font-family='") + family +
                       '\'' + style + ">Ag</text>";
    (void)decodePictureData(drawing + "</svg>");
    // Text is also drawn with a painter's default font straight onto a picture, outside the
    // drawing path.
    QImage text(16, 16, QImage::Format_ARGB32_Premultiplied);
    text.fill(0);
    QPainter painter(&text);
    painter.drawText(0, 12, QStringLiteral("Ag"));
}

DecodedPicture decodeRequested(const QByteArray &bytes, const DecodeRequest &request)
{
    // The lambda holds request by reference, so keep is only good while this call runs; with no
    // shown place, an empty KeptPart keeps the whole picture.
    const KeptPart keep = request.shown ? KeptPart([&request](QSize whole) {
        return shownPart(whole, request.scale, *request.shown);
    })
                                        : KeptPart();
    try {
        return decodePictureData(bytes, request.fitInto, request.limit, request.scale, {}, keep);
    } catch (const std::bad_alloc &) {
        return decodeFailed(DecodeFailure::NoMemory);
    }
}

DecodeReply replyFor(const DecodedPicture &picture)
{
    DecodeReply reply;
    reply.failure = picture.failure;
    reply.naturalSize = picture.naturalSize;
    reply.animated = picture.animated;
    reply.part = picture.part;
    // The whole size is sent only with a part; without one it goes as an invalid QSize.
    reply.wholeSize = picture.part.isNull() ? QSize() : picture.wholeSize;
    // A picture that is not ok but names no failure is reported as Damaged, so no reply says
    // success without pixels.
    if (picture.ok())
        reply.pixels = layoutOf(picture.image);
    else if (reply.failure == DecodeFailure::None)
        reply.failure = DecodeFailure::Damaged;
    return reply;
}

} // namespace vantaloop::sandbox
