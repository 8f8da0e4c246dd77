// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/jpeg_decoder.h"

#include "picture/colour.h"
#include "picture/fit.h"

#include <QTransform>
#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>
// jpeglib.h needs FILE and size_t declared before it.
#include <jerror.h>
#include <jpeglib.h>

namespace vantaloop::jpeg {

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps
// back out of the library calls that were running. Warnings (corrupt data the library
// works round, a cut-off file) are counted by the library and printed nowhere.
struct ErrorManager {
    jpeg_error_mgr library;
    std::jmp_buf fatal;
};

[[noreturn]] void leaveOnFatalError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager *>(info->err)->fatal, 1);
}

void printNothing(j_common_ptr) {}

// One decompression through libjpeg's own interface, destroyed however it ends. Its
// error manager tells a fatal error from warnings, which TurboJPEG's reporting does
// not do reliably (its error code stays "warning" after a warning, even when a later
// error in the same call was fatal and lines were left unwritten).
class Decompression {
public:
    Decompression()
    {
        m_info.err = jpeg_std_error(&m_errors.library);
        m_errors.library.error_exit = leaveOnFatalError;
        m_errors.library.output_message = printNothing;
    }
    ~Decompression() { jpeg_destroy_decompress(&m_info); }
    Decompression(const Decompression &) = delete;
    Decompression &operator=(const Decompression &) = delete;

    // Runs steps, library calls that hold nothing needing destruction (a fatal error
    // jumps out of them); false when the library stopped on a fatal error.
    template <typename Steps> bool run(const Steps &steps)
    {
        if (setjmp(m_errors.fatal) != 0)
            return false;
        steps(m_info);
        return true;
    }
    jpeg_decompress_struct &info() { return m_info; }
    // The fatal error run() stopped on.
    int error() const { return m_errors.library.msg_code; }

private:
    ErrorManager m_errors{};
    jpeg_decompress_struct m_info{};
};

// What a fatal error means for the user: a kind of JPEG this program does not show, a
// picture too large, or damage.
DecodedPicture failedFor(const Decompression &decompression, QSize declared)
{
    switch (decompression.error()) {
    case JERR_BAD_PRECISION:        // 12-bit samples
    case JERR_SOF_UNSUPPORTED:      // lossless and hierarchical JPEG
    case JERR_ARITH_NOTIMPL:        // arithmetic coding, where the library lacks it
    case JERR_NOT_COMPILED:         // any other part the library was built without
    case JERR_CONVERSION_NOTIMPL:   // colours with no conversion to RGB
    case JERR_FRACT_SAMPLE_NOTIMPL: // chroma sampling the library cannot scale
        return decodeFailed(DecodeFailure::Unsupported);
    case JERR_IMAGE_TOO_BIG:
    case JERR_WIDTH_OVERFLOW:
        return decodeFailed(DecodeFailure::TooLarge, declared);
    case JERR_OUT_OF_MEMORY:
    case JERR_NO_BACKING_STORE:
        return decodeFailed(DecodeFailure::NoMemory);
    default:
        return decodeFailed(DecodeFailure::Damaged);
    }
}

// CMYK as Adobe's programs store it (inverted, as nearly every writer does), turned
// into RGB in place: four bytes a pixel in, four out.
void cmykToRgb(QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        uchar *pixel = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x, pixel += 4) {
            const int k = pixel[3];
            const QRgb rgb = qRgb(pixel[0] * k / 255, pixel[1] * k / 255, pixel[2] * k / 255);
            std::memcpy(pixel, &rgb, sizeof rgb);
        }
    }
}

quint32 read16(const uchar *p, bool little)
{
    return little ? p[0] | p[1] << 8 : p[0] << 8 | p[1];
}

quint32 read32(const uchar *p, bool little)
{
    return little ? read16(p, true) | read16(p + 2, true) << 16
                  : read16(p, false) << 16 | read16(p + 2, false);
}

// A TIFF block (the body of an EXIF segment). Offsets come from the file and may be
// anything up to 2^32 - 1: every bound is checked in 64 bits, so no sum can wrap past
// the end of the block.
struct Tiff {
    const uchar *bytes = nullptr;
    quint64 size = 0;
    bool little = false;

    // The offset of the 12-byte entry of tag in the directory at ifd, if it has one.
    std::optional<quint64> entry(quint64 ifd, quint32 tag) const
    {
        if (ifd > size || size - ifd < 2)
            return std::nullopt;
        const quint64 count = read16(bytes + ifd, little);
        for (quint64 i = 0; i < count; ++i) {
            const quint64 at = ifd + 2 + 12 * i;
            if (at > size || size - at < 12)
                break;
            if (read16(bytes + at, little) == tag)
                return at;
        }
        return std::nullopt;
    }
    quint64 firstDirectory() const { return read32(bytes + 4, little); }
};

// The TIFF block of the file's EXIF segment; no bytes when it has none.
std::optional<Tiff> exifTiff(QByteArrayView data)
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
        if (marker == 0xE1 && length >= 8 && std::memcmp(p + at + 4, "Exif\0\0", 6) == 0) {
            const uchar *tiff = p + at + 10;
            const qsizetype size = length - 8;
            if (size < 8)
                return std::nullopt;
            const bool little = tiff[0] == 'I' && tiff[1] == 'I';
            if (!little && !(tiff[0] == 'M' && tiff[1] == 'M'))
                return std::nullopt;
            return Tiff{tiff, quint64(size), little};
        }
        at += 2 + length;
    }
    return std::nullopt;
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
    QImage image(buffer.get(), size.width(), size.height(), qsizetype(bytes / size.height()),
                 format);
    applyFreshMemoryFill(image);
    return image;
}

bool turnsSideways(int orientation)
{
    return orientation >= 5;
}

// The matrix that turns a picture sideways as orientation 5 to 8 says; none for others.
QTransform turn(int orientation)
{
    switch (orientation) {
    case 5:
        return {0, 1, 1, 0, 0, 0};
    case 6:
        return QTransform().rotate(90);
    case 7:
        return {0, -1, -1, 0, 0, 0};
    case 8:
        return QTransform().rotate(270);
    default:
        return {};
    }
}

} // namespace

bool looksLikeJpeg(QByteArrayView data)
{
    return data.size() >= 3 && uchar(data[0]) == 0xFF && uchar(data[1]) == 0xD8 &&
           uchar(data[2]) == 0xFF;
}

int exifOrientation(QByteArrayView data)
{
    const std::optional<Tiff> tiff = exifTiff(data);
    if (!tiff)
        return 1;
    const std::optional<quint64> entry = tiff->entry(tiff->firstDirectory(), 0x0112);
    if (!entry)
        return 1;
    const quint32 value = read16(tiff->bytes + *entry + 8, tiff->little);
    return value >= 1 && value <= 8 ? int(value) : 1;
}

QDateTime exifDateTaken(QByteArrayView data)
{
    const std::optional<Tiff> tiff = exifTiff(data);
    if (!tiff)
        return {};
    // DateTimeOriginal (0x9003) stands in the EXIF directory, which the first
    // directory points to (0x8769): 19 characters and a NUL, "YYYY:MM:DD HH:MM:SS".
    const std::optional<quint64> pointer = tiff->entry(tiff->firstDirectory(), 0x8769);
    if (!pointer)
        return {};
    const quint64 exif = read32(tiff->bytes + *pointer + 8, tiff->little);
    const std::optional<quint64> entry = tiff->entry(exif, 0x9003);
    if (!entry || read16(tiff->bytes + *entry + 2, tiff->little) != 2)
        return {};
    constexpr quint64 length = 19;
    if (read32(tiff->bytes + *entry + 4, tiff->little) < length)
        return {};
    const quint64 at = read32(tiff->bytes + *entry + 8, tiff->little);
    if (at > tiff->size || tiff->size - at < length)
        return {};
    const QString text =
        QString::fromLatin1(reinterpret_cast<const char *>(tiff->bytes + at), qsizetype(length));
    return QDateTime::fromString(text, QStringLiteral("yyyy:MM:dd HH:mm:ss"));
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
    case 6:
    case 7:
    case 8:
        return image.transformed(turn(orientation));
    default:
        return image;
    }
}

QRect orientedRect(const QRect &rect, QSize stored, int orientation, bool inverse)
{
    // Mirroring is a turn too: the same matrices as the picture's, moved as QImage
    // moves a transformed picture, so that it starts at 0, 0.
    QTransform matrix;
    switch (orientation) {
    case 2:
        matrix = QTransform(-1, 0, 0, 1, 0, 0);
        break;
    case 3:
        matrix = QTransform(-1, 0, 0, -1, 0, 0);
        break;
    case 4:
        matrix = QTransform(1, 0, 0, -1, 0, 0);
        break;
    default:
        matrix = turn(orientation);
        break;
    }
    matrix = QImage::trueMatrix(matrix, stored.width(), stored.height());
    return (inverse ? matrix.inverted() : matrix).mapRect(QRectF(rect)).toAlignedRect();
}

QSize Scale::applied(QSize size) const
{
    // libjpeg's output size at a scale of N/8: rounded up.
    const auto scaled = [this](int length) {
        return int((qint64(length) * num + denom - 1) / denom);
    };
    return {scaled(size.width()), scaled(size.height())};
}

Scale coveringScale(QSize size, QSize cover)
{
    // The scales libjpeg decodes at below full size: N/8.
    static constexpr std::array<Scale, 8> scales{
        {{1, 8}, {1, 4}, {3, 8}, {1, 2}, {5, 8}, {3, 4}, {7, 8}, {1, 1}}};
    if (!cover.isValid())
        return {};
    const QSize wanted(std::min(size.width(), cover.width()),
                       std::min(size.height(), cover.height()));
    for (const Scale &candidate : scales) {
        const QSize scaled = candidate.applied(size);
        if (scaled.width() >= wanted.width() && scaled.height() >= wanted.height())
            return candidate;
    }
    return {};
}

namespace {

// Step one: the header, and the colour profile from the APP2 segments the library
// keeps as it reads. A warning (an unknown JFIF version, stray bytes between markers)
// still leaves a header that can be decoded; a fatal error anywhere in it does not.
bool readHeader(Decompression &jpeg, QByteArrayView data, QByteArray &iccProfile)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.data());
    const auto size = static_cast<unsigned long>(data.size());
    return jpeg.run([bytes, size, &iccProfile](jpeg_decompress_struct &i) {
        jpeg_create_decompress(&i);
        jpeg_mem_src(&i, bytes, size);
        jpeg_save_markers(&i, JPEG_APP0 + 2, 0xffff);
        jpeg_read_header(&i, TRUE);
        JOCTET *profile = nullptr;
        unsigned int length = 0;
        if (jpeg_read_icc_profile(&i, &profile, &length)) {
            iccProfile = QByteArray(reinterpret_cast<const char *>(profile), qsizetype(length));
            std::free(profile);
        }
    });
}

// Step two, once decompression has started: the region of the scaled picture to
// decode, in the file's own orientation. All of it, unless keep names a part at full
// size: libjpeg starts a part at a whole block across (widening it), and a block more
// on every side gives the part's edge pixels the neighbours they are smoothed with in
// a whole decode. Nothing on a fatal error.
std::optional<QRect> startRegion(Decompression &jpeg, QSize scaled, QSize natural, int orientation,
                                 const KeptPart &keep)
{
    jpeg_decompress_struct &info = jpeg.info();
    const QRect whole(QPoint(0, 0), scaled);
    QRect region = whole;
    if (keep) {
        const int across = info.max_h_samp_factor * DCTSIZE;
        const int down = info.max_v_samp_factor * DCTSIZE;
        const QRect part = orientedRect(keep(natural), scaled, orientation, true);
        region = part.adjusted(-across, -down, across, down).intersected(whole);
    }
    if (region.isEmpty())
        region = whole;
    if (region.width() != whole.width()) {
        auto left = JDIMENSION(region.left());
        auto width = JDIMENSION(region.width());
        if (!jpeg.run([&left, &width](jpeg_decompress_struct &i) {
                jpeg_crop_scanline(&i, &left, &width);
            }))
            return std::nullopt;
        region.setLeft(int(left));
        region.setWidth(int(width));
    }
    return region;
}

enum class Lines { Read, Stopped, Short, Fatal };

// Step three: the region's lines into image, a band (a row of blocks) a call, the lines
// above it skipped a band at a time, so that a stop is seen within a fraction of a
// millisecond. A warning leaves every line written (a cut-off file ends in the last
// colour decoded); a fatal error before the last line leaves lines holding whatever
// the memory held.
Lines readLines(Decompression &jpeg, QImage &image, QRect region, const std::stop_token &stop)
{
    std::vector<JSAMPROW> rows(size_t(region.height()));
    uchar *const first = image.bits();
    for (int y = 0; y < region.height(); ++y)
        rows[size_t(y)] = first + qsizetype(y) * image.bytesPerLine();
    bool stopped = false;
    const auto top = JDIMENSION(region.top());
    const auto end = JDIMENSION(region.bottom() + 1);
    if (!jpeg.run([&rows, top, end, &stop, &stopped](jpeg_decompress_struct &i) {
            while (i.output_scanline < top) {
                if (stop.stop_requested()) {
                    stopped = true;
                    return;
                }
                const JDIMENSION band = std::min<JDIMENSION>(top - i.output_scanline, 64);
                if (jpeg_skip_scanlines(&i, band) != band)
                    return;
            }
            while (i.output_scanline < end) {
                if (stop.stop_requested()) {
                    stopped = true;
                    return;
                }
                jpeg_read_scanlines(&i, rows.data() + (i.output_scanline - top),
                                    end - i.output_scanline);
            }
        }))
        return Lines::Fatal;
    if (stopped)
        return Lines::Stopped;
    return jpeg.info().output_scanline == end ? Lines::Read : Lines::Short;
}

} // namespace

DecodedPicture decode(QByteArrayView data, QSize cover, qint64 limit, const std::stop_token &stop,
                      const KeptPart &keep)
{
    Decompression jpeg;
    jpeg_decompress_struct &info = jpeg.info();
    const int orientation = exifOrientation(data);
    // The upright size, named when the picture is too large.
    const auto declared = [&info, orientation] {
        const QSize stored(int(info.image_width), int(info.image_height));
        return turnsSideways(orientation) ? stored.transposed() : stored;
    };
    QByteArray iccProfile;
    if (!readHeader(jpeg, data, iccProfile))
        return failedFor(jpeg, declared());
    const QSize stored(int(info.image_width), int(info.image_height));
    const bool grey = info.jpeg_color_space == JCS_GRAYSCALE;
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    // QImage::Format_RGB32 is 0xffRRGGBB in native order: B, G, R, X bytes here.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "pixel layout assumes a little-endian machine");
    info.out_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    const int components = grey ? 1 : 4;

    const QSize natural = declared();
    const QSize coverUnturned = turnsSideways(orientation) ? cover.transposed() : cover;
    const Scale scale = coveringScale(stored, coverUnturned);
    info.scale_num = unsigned(scale.num);
    info.scale_denom = unsigned(scale.denom);
    if (!jpeg.run([](jpeg_decompress_struct &i) { jpeg_calc_output_dimensions(&i); }))
        return failedFor(jpeg, natural);
    const QSize scaled(int(info.output_width), int(info.output_height));
    const QImage::Format format = grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32;
    // Fitted before it is turned, so the turned copy is the small one; the size is
    // the one the upright picture fits at.
    const QSize upright = turnsSideways(orientation) ? scaled.transposed() : scaled;
    const QSize shownUpright = fittedSize(upright, cover.isValid() ? cover : upright);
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
    if (!jpeg.run([](jpeg_decompress_struct &i) { jpeg_start_decompress(&i); }))
        return failedFor(jpeg, natural);
    if (info.output_width != unsigned(scaled.width()) ||
        info.output_height != unsigned(scaled.height()) || info.output_components != components)
        return decodeFailed(DecodeFailure::Damaged);
    // A part is kept at full size only.
    const std::optional<QRect> region =
        startRegion(jpeg, scaled, natural, orientation, cover.isValid() ? KeptPart() : keep);
    if (!region)
        return failedFor(jpeg, natural);
    QImage image = fitting ? scratchImage(region->size(), format) : QImage();
    if (image.isNull())
        image = newPicture(region->size(), format);
    if (image.isNull())
        return decodeFailed(DecodeFailure::NoMemory);
    switch (readLines(jpeg, image, *region, stop)) {
    case Lines::Read:
        break;
    case Lines::Stopped:
        return decodeFailed(DecodeFailure::Stopped);
    case Lines::Short:
        return decodeFailed(DecodeFailure::Damaged);
    case Lines::Fatal:
        return failedFor(jpeg, natural);
    }
    if (cmyk)
        cmykToRgb(image);
    DecodedPicture result;
    result.naturalSize = natural;
    if (*region != QRect(QPoint(0, 0), scaled)) {
        result.part = orientedRect(*region, scaled, orientation);
        result.wholeSize = natural;
    }
    result.image = oriented(fitting ? scaledDown(image, shown) : std::move(image), orientation);
    if (result.image.isNull())
        return decodeFailed(DecodeFailure::NoMemory);
    colour::toSrgb(result.image, iccProfile);
    return result;
}

} // namespace vantaloop::jpeg
