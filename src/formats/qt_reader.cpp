// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/qt_reader.h"

#include "formats/png_decoder.h"
#include "formats/tiff_decoder.h"
#include "formats/zlib_data.h"
#include "picture/colour.h"
#include "picture/fit.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>
#include <optional>

namespace vantaloop::qtreader {

namespace {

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

// The chunks of a PNG file, walked once: their colours and whether every chunk's body
// fits in the file. libpng allocates what a chunk claims before it finds the file too
// short (up to 2 GiB for a text chunk after the picture data), so a file that claims
// more is refused before Qt's reader sees it.
struct PngChunks {
    bool fit = true;
    PngColours colours;
};

PngChunks pngChunks(QByteArrayView data)
{
    PngChunks chunks;
    bool beforePixels = true;
    for (qsizetype at = 8; at + 8 <= data.size();) {
        const quint32 length = qFromBigEndian<quint32>(data.data() + at);
        if (length > quint64(data.size() - at - 8)) {
            chunks.fit = false;
            break;
        }
        const QByteArrayView kind = data.sliced(at + 4, 4);
        // Colours count only from chunks before the picture data whose body and check
        // value are whole.
        const qsizetype room = data.size() - at - 12;
        beforePixels = beforePixels && kind != "IDAT" && room >= 0 && length <= quint64(room);
        const QByteArrayView body = data.sliced(at + 8, length);
        if (beforePixels && kind == "iCCP") {
            PngColours &colours = chunks.colours;
            colours.profile = true;
            // A name of 1 to 79 bytes, its end, the compression method, then zlib data.
            const qsizetype end = body.indexOf('\0');
            QByteArray profile;
            if (end > 0 && end + 2 <= body.size() &&
                inflated(body.sliced(end + 2), false, LargestProfile, profile) == Inflated::Whole)
                colours.iccProfile = std::move(profile);
        } else if (beforePixels && kind == "cICP" && length == 4) {
            chunks.colours.codePoints = colour::CodePoints{uchar(body[0]), uchar(body[1])};
        }
        at += 12 + qsizetype(length);
    }
    return chunks;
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

// Reads the frames of an animation through Qt's reader, one read() a frame, each the
// whole canvas (Qt's WebP reader composes them).
class QtFrames : public FrameSource {
public:
    QtFrames(QByteArrayView data, const QByteArray &format, qint64 limit)
        : m_data(QByteArray::fromRawData(data.data(), data.size()))
        , m_buffer(&m_data)
    {
        allowReadersOurLimit();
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

// Qt's readers count at least four bytes a pixel against their limit, whatever the
// format; the real rule is ours (checked before Qt reads), so Qt's limit only has to
// stay out of its way. Set once: it is shared by every thread.
void allowReadersOurLimit()
{
    static const bool set = [] {
        QImageReader::setAllocationLimit(int(4 * DecodeLimitBytes / (qint64(1024) * 1024)));
        return true;
    }();
    Q_UNUSED(set);
}

DecodedPicture readFailure(const QImageReader &reader)
{
    return decodeFailed(reader.error() == QImageReader::UnsupportedFormatError
                            ? DecodeFailure::NotAPicture
                            : DecodeFailure::Damaged);
}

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

DecodedPicture decode(const QByteArray &data, const QByteArray &format, QSize fitInto, qint64 limit)
{
    const PngChunks chunks = format == "png" ? pngChunks(data) : PngChunks();
    if (!chunks.fit)
        return decodeFailed(DecodeFailure::Damaged);
    allowReadersOurLimit();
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
    const PngColours &colours = chunks.colours;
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
    allowReadersOurLimit();
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.canRead() ? reader.format() : QByteArray();
    for (const char *known : {"pbm", "pgm", "ppm", "xpm"}) {
        if (format == known)
            return decode(data, format, {}, limit);
    }
    return decodeFailed(DecodeFailure::NotAPicture);
}

std::unique_ptr<FrameSource> frames(QByteArrayView data, const QByteArray &format, qint64 limit)
{
    return std::make_unique<QtFrames>(data, format, limit);
}

} // namespace vantaloop::qtreader
