// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/qt_reader.h"

#include "imaging/colour.h"
#include "imaging/fit.h"
#include "imaging/png_decoder.h"
#include "imaging/svg_text.h"
#include "imaging/tiff_decoder.h"

#include <QBuffer>
#include <QImageReader>
#include <climits>
#include <optional>
#include <zlib.h>

namespace vantaloop::qtreader {

namespace {

// Qt's readers count at least four bytes a pixel against their limit, whatever the
// format; the real rule is ours (checked before Qt reads), so Qt's limit only has to
// stay out of its way. Set once: it is shared by every thread.
void setQtAllocationLimitOnce()
{
    static const bool set = [] {
        QImageReader::setAllocationLimit(int(4 * DecodeLimitBytes / (qint64(1024) * 1024)));
        return true;
    }();
    Q_UNUSED(set);
}

// What Qt SVG's parsed document takes for a byte of the drawing's text: measured at
// about 11 on a drawing of 50,000 small circles (short elements are the worst case),
// counted as 16.
constexpr qint64 SvgDocumentPerTextByte = 16;

// The format a picture is shown in: pictures deeper than eight bits a channel (16-bit
// PNG and TIFF, floating-point TIFF) are brought to eight, which is what the screen
// shows and what draws quickly.
QImage::Format shownFormat(const QImage &image)
{
    if (image.format() == QImage::Format_Grayscale16)
        return QImage::Format_Grayscale8;
    if (image.depth() <= 32)
        return image.format();
    return image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}

enum class Inflated { Whole, Longer, Broken };

// What zlib data (gzip: true, for gzip's framing) unpacks to, at most cap bytes of it:
// Longer when there is more.
Inflated inflated(QByteArrayView data, bool gzip, qsizetype cap, QByteArray &out)
{
    z_stream stream{};
    if (inflateInit2(&stream, gzip ? 16 + MAX_WBITS : MAX_WBITS) != Z_OK)
        return Inflated::Broken;
    // zlib takes its input as non-const bytes, but does not write to them.
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    stream.avail_in = uInt(std::min<qsizetype>(data.size(), UINT_MAX));
    out.resize(std::min<qsizetype>(cap, qsizetype(64) * 1024));
    qsizetype produced = 0;
    Inflated result = Inflated::Broken;
    for (;;) {
        if (produced == out.size()) {
            if (out.size() >= cap) {
                result = Inflated::Longer;
                break;
            }
            out.resize(std::min<qsizetype>(cap, out.size() * 2));
        }
        // cap is at most INT_MAX, so what is left always fits zlib's counts.
        stream.next_out = reinterpret_cast<Bytef *>(out.data() + produced);
        stream.avail_out = uInt(out.size() - produced);
        const int status = inflate(&stream, Z_NO_FLUSH);
        produced = out.size() - qsizetype(stream.avail_out);
        if (status == Z_STREAM_END) {
            result = Inflated::Whole;
            break;
        }
        // Room runs out: grown above. Anything else that stops inflate short of the end
        // (the input ran out, broken data) is damage.
        const bool needsRoom = (status == Z_OK || status == Z_BUF_ERROR) && stream.avail_out == 0;
        if (!needsRoom && (status != Z_OK || stream.avail_in == 0))
            break;
    }
    inflateEnd(&stream);
    out.truncate(produced);
    return result;
}

// What a PNG file says of its colours, from its chunks before the picture data: an ICC
// profile (iCCP, compressed) or code points (cICP), which count; gAMA and cHRM alone,
// which ImageMagick and others write into every file, describe sRGB in all but
// rounding and do not. Qt's reader folds all of them into one colour space, so the
// chunks are looked at here.
struct PngColours {
    bool profile = false; // iCCP: Qt's colour space, or the bytes below
    QByteArray iccProfile;
    std::optional<colour::CodePoints> codePoints; // cICP, which comes before a profile
};

// The most an ICC profile may unpack to, as libpng bounds a chunk.
constexpr qsizetype LargestProfile = 8000000;

PngColours pngColours(QByteArrayView data)
{
    PngColours colours;
    const auto *p = reinterpret_cast<const uchar *>(data.data());
    for (qsizetype at = 8; at + 12 <= data.size();) {
        const quint32 length = quint32(p[at]) << 24 | p[at + 1] << 16 | p[at + 2] << 8 | p[at + 3];
        const QByteArrayView kind = data.sliced(at + 4, 4);
        if (kind == "IDAT" || length > quint64(data.size() - at - 12))
            break;
        const QByteArrayView body = data.sliced(at + 8, length);
        if (kind == "iCCP") {
            colours.profile = true;
            // A name of 1 to 79 bytes, its end, the compression method, then zlib data.
            const qsizetype end = body.indexOf('\0');
            QByteArray profile;
            if (end > 0 && end + 2 <= body.size() &&
                inflated(body.sliced(end + 2), false, LargestProfile, profile) == Inflated::Whole)
                colours.iccProfile = std::move(profile);
        } else if (kind == "cICP" && length == 4) {
            colours.codePoints = colour::CodePoints{uchar(body[0]), uchar(body[1])};
        }
        at += 12 + qsizetype(length);
    }
    return colours;
}

// Whether every chunk's body fits in the file. libpng allocates what a chunk claims
// before it finds the file too short (up to 2 GiB for a text chunk after the picture
// data), so a file that claims more is refused before Qt's reader sees it.
bool pngChunksFit(QByteArrayView data)
{
    const auto *p = reinterpret_cast<const uchar *>(data.data());
    for (qsizetype at = 8; at + 8 <= data.size();) {
        const quint32 length = quint32(p[at]) << 24 | p[at + 1] << 16 | p[at + 2] << 8 | p[at + 3];
        if (length > quint64(data.size() - at - 8))
            return false;
        at += 12 + qsizetype(length);
    }
    return true;
}

bool isGzip(QByteArrayView data)
{
    return data.size() >= 3 && uchar(data[0]) == 0x1f && uchar(data[1]) == 0x8b && data[2] == 8;
}

bool startsLikeSvgText(QByteArrayView text)
{
    text = text.first(std::min<qsizetype>(text.size(), 4096));
    if (text.startsWith("\xef\xbb\xbf"))
        text = text.sliced(3);
    text = text.trimmed();
    return text.startsWith('<') && text.contains("<svg");
}

// The decoded picture's memory at its peak through Qt: the file and the copy a
// reader may make of it, the picture as the reader gives it, and the copy it is
// brought to eight bits in.
qint64 peakThroughQt(qint64 fileBytes, QSize size, QImage::Format format)
{
    const QImage sample(1, 1, format);
    const qint64 deep = sample.isNull() || sample.depth() <= 32
                            ? 0
                            : imageBytes(size, QImage::Format_ARGB32_Premultiplied);
    return 2 * fileBytes + imageBytes(size, format) + deep;
}

// The layouts Qt 6.4's readers misread, read through the libraries themselves; none
// for the rest.
std::optional<DecodedPicture> readPastQt(const QByteArray &data, const QByteArray &format,
                                         qint64 limit)
{
    if (format == "png" && png::qtMisreads(data))
        return png::decode(data, limit);
    if (format == "tiff" && tiff::qtMisreads(data))
        return tiff::decode(data, limit);
    return std::nullopt;
}

DecodedPicture readFailure(const QImageReader &reader)
{
    return decodeFailed(reader.error() == QImageReader::UnsupportedFormatError
                            ? DecodeFailure::NotAPicture
                            : DecodeFailure::Damaged);
}

// The size a drawing is rendered at: its nominal size times scale, fitted.
QSize drawingSize(QSize nominal, QSize fitInto, qreal scale)
{
    const QSize natural = (QSizeF(nominal) * scale).toSize().expandedTo(QSize(1, 1));
    if (!fitInto.isValid())
        return natural;
    return fittedSize(natural, fitInto).expandedTo(QSize(1, 1));
}

DecodedPicture decodeSvg(const QByteArray &data, QSize fitInto, qreal scale, qint64 limit)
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
    setQtAllocationLimitOnce();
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
        return readFailure(reader);
    if (result.image.size() != shown)
        return decodeFailed(DecodeFailure::Damaged);
    result.naturalSize = natural;
    return result;
}

// Reads the frames of an animation through Qt's reader, one read() a frame, each the
// whole canvas (Qt's WebP reader composes them).
class QtFrames : public FrameSource {
public:
    QtFrames(QByteArrayView data, const QByteArray &format, qint64 limit)
        : m_data(QByteArray::fromRawData(data.data(), data.size()))
        , m_buffer(&m_data)
    {
        setQtAllocationLimitOnce();
        m_buffer.open(QIODevice::ReadOnly);
        m_reader.setDevice(&m_buffer);
        m_reader.setFormat(format);
        m_canvas = m_reader.size();
        m_count = m_reader.canRead() ? m_reader.imageCount() : 0;
        m_failed =
            m_count <= 0 || !m_canvas.isValid() ||
            data.size() + workingBytes() + imageBytes(m_canvas, QImage::Format_ARGB32) > limit;
    }

    std::optional<Frame> nextFrame() override
    {
        if (m_failed || m_read >= m_count)
            return std::nullopt;
        QImage image;
        if (!m_reader.read(&image) || image.size() != m_canvas) {
            m_failed = true;
            return std::nullopt;
        }
        ++m_read;
        if (image.format() != shownFormat(image))
            image.convertTo(shownFormat(image));
        colour::toSrgb(image, image.colorSpace());
        return Frame{std::move(image), m_reader.nextImageDelay(), true};
    }
    bool hasAnotherFrame() override { return !m_failed && m_read < m_count; }
    bool failed() const override { return m_failed; }
    // Qt gives the repeats after the first showing, -1 for ever.
    int showings() const override
    {
        const int loops = m_reader.loopCount();
        return loops < 0 ? 0 : loops + 1;
    }
    // The reader's copy of the file and its canvas, beside the frame it hands out.
    qint64 workingBytes() const override
    {
        return m_data.size() + imageBytes(m_canvas, QImage::Format_ARGB32);
    }

private:
    QByteArray m_data;
    QBuffer m_buffer;
    QImageReader m_reader;
    QSize m_canvas;
    int m_count = 0;
    int m_read = 0;
    bool m_failed = false;
};

} // namespace

bool looksLikePng(QByteArrayView data)
{
    return data.startsWith("\x89PNG\r\n\x1a\n");
}

bool looksLikeWebp(QByteArrayView data)
{
    return data.size() >= 16 && data.startsWith("RIFF") && data.sliced(8, 4) == "WEBP";
}

bool looksLikeTiff(QByteArrayView data)
{
    return data.startsWith(QByteArrayView("II*\0", 4)) ||
           data.startsWith(QByteArrayView("MM\0*", 4)) ||
           data.startsWith(QByteArrayView("II+\0", 4)) ||
           data.startsWith(QByteArrayView("MM\0+", 4));
}

bool looksLikeSvg(QByteArrayView data)
{
    if (!isGzip(data))
        return startsLikeSvgText(data);
    // A file cut off is still told by its start, and then found damaged.
    QByteArray start;
    inflated(data, true, 4096, start);
    return startsLikeSvgText(start);
}

DecodedPicture decode(const QByteArray &data, const QByteArray &format, QSize fitInto, qreal scale,
                      qint64 limit)
{
    if (format == "svg")
        return decodeSvg(data, fitInto, scale, limit);
    if (format == "png" && !pngChunksFit(data))
        return decodeFailed(DecodeFailure::Damaged);
    setQtAllocationLimitOnce();
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return decodeFailed(DecodeFailure::Damaged);

    // PNG, WebP and TIFF tell their size in their header: a file whose header does
    // not is refused before Qt's reader would decode it. The older formats that do
    // not tell it first (XBM, PCX) are counted after.
    const QSize size = reader.size();
    if (!size.isValid() && (format == "png" || format == "webp" || format == "tiff"))
        return decodeFailed(DecodeFailure::Damaged);
    const QImage::Format readerFormat = reader.imageFormat() != QImage::Format_Invalid
                                            ? reader.imageFormat()
                                            : QImage::Format_ARGB32;
    // A moving picture's reader composes its frames on a canvas of its own.
    const bool animated = reader.supportsAnimation() && reader.imageCount() > 1;
    const qint64 canvas = animated ? imageBytes(size, QImage::Format_ARGB32) : 0;
    if (size.isValid() && peakThroughQt(data.size(), size, readerFormat) + canvas > limit)
        return decodeFailed(DecodeFailure::TooLarge, size);

    DecodedPicture result;
    if (std::optional<DecodedPicture> past = readPastQt(data, format, limit)) {
        if (!past->ok())
            return *past;
        result.image = std::move(past->image);
    } else if (!reader.read(&result.image)) {
        return readFailure(reader);
    }
    if (peakThroughQt(data.size(), result.image.size(), result.image.format()) + canvas > limit)
        return decodeFailed(DecodeFailure::TooLarge, result.image.size());
    const PngColours colours = format == "png" ? pngColours(data) : PngColours();
    // An HDR picture is tone-mapped from its full depth (into the 8-bit copy counted
    // above), before it is fitted.
    const bool highDynamicRange =
        colours.codePoints && colour::isHighDynamicRange(*colours.codePoints);
    if (highDynamicRange)
        colour::toSrgb(result.image, *colours.codePoints);
    else if (result.image.format() != shownFormat(result.image))
        result.image.convertTo(shownFormat(result.image));
    if (result.image.isNull())
        return decodeFailed(DecodeFailure::NoMemory);
    result.naturalSize = result.image.size();
    result.animated = animated;
    // Fitted first, so that the colours of the smaller picture are turned.
    const QColorSpace space = result.image.colorSpace();
    result.image = fitPicture(std::move(result.image), fitInto);
    if (format != "png") {
        colour::toSrgb(result.image, space);
        return result;
    }
    if (highDynamicRange)
        return result;
    if (colours.codePoints)
        colour::toSrgb(result.image, *colours.codePoints);
    else if (colours.profile && space.isValid())
        colour::toSrgb(result.image, space);
    else if (colours.profile)
        colour::toSrgb(result.image, colours.iccProfile); // one Qt cannot read
    return result;
}

DecodedPicture decodeOther(const QByteArray &data, qint64 limit)
{
    setQtAllocationLimitOnce();
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.canRead() ? reader.format() : QByteArray();
    for (const char *known : {"pbm", "pgm", "ppm", "xpm"}) {
        if (format == known)
            return decode(data, format, {}, 1, limit);
    }
    return decodeFailed(DecodeFailure::NotAPicture);
}

std::unique_ptr<FrameSource> frames(QByteArrayView data, const QByteArray &format, qint64 limit)
{
    return std::make_unique<QtFrames>(data, format, limit);
}

} // namespace vantaloop::qtreader
