// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/heif_decoder.h"

#include "formats/jpeg_decoder.h"
#include "picture/colour.h"
#include "picture/fit.h"

#include <QList>
#include <QThread>
#include <algorithm>
#include <array>
#include <cmath>
#include <libheif/heif.h>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace vantaloop::heif {

namespace {

struct ContextFree {
    void operator()(heif_context *context) const { heif_context_free(context); }
};
struct HandleRelease {
    void operator()(heif_image_handle *handle) const { heif_image_handle_release(handle); }
};
struct OptionsFree {
    void operator()(heif_decoding_options *options) const { heif_decoding_options_free(options); }
};

void releaseImage(void *image)
{
    heif_image_release(static_cast<const heif_image *>(image));
}

// libheif's plugins are registered once for the process and never let go.
void initialiseOnce()
{
    static const bool initialised = [] {
        heif_init(nullptr);
        return true;
    }();
    Q_UNUSED(initialised);
}

DecodedPicture failedFor(const heif_error &error, QSize size = {})
{
    switch (error.code) {
    case heif_error_Unsupported_filetype:
    case heif_error_Unsupported_feature:
        return decodeFailed(DecodeFailure::Unsupported);
    case heif_error_Memory_allocation_error:
        return decodeFailed(error.subcode == heif_suberror_Security_limit_exceeded
                                ? DecodeFailure::TooLarge
                                : DecodeFailure::NoMemory,
                            size);
    default:
        return decodeFailed(DecodeFailure::Damaged);
    }
}

// What the file says of its colours: an ICC profile, or code points, or both.
struct Colours {
    QByteArray icc;
    std::optional<colour::CodePoints> codePoints;

    bool described() const { return !icc.isEmpty() || codePoints; }
    bool highDynamicRange() const { return codePoints && colour::isHighDynamicRange(*codePoints); }
};

// libheif's functions that read the colours of an image handle, or of a decoded image.
template <typename Item> struct ColourReaders {
    heif_color_profile_type (*type)(const Item *);
    size_t (*size)(const Item *);
    heif_error (*icc)(const Item *, void *);
    heif_error (*nclx)(const Item *, heif_color_profile_nclx **);
};

template <typename Item> Colours coloursOf(const Item *item, const ColourReaders<Item> &read)
{
    Colours colours;
    const heif_color_profile_type type = read.type(item);
    if (type == heif_color_profile_type_prof || type == heif_color_profile_type_rICC) {
        QByteArray icc(qsizetype(read.size(item)), Qt::Uninitialized);
        if (!icc.isEmpty() && read.icc(item, icc.data()).code == heif_error_Ok)
            colours.icc = std::move(icc);
    }
    // A file may carry both (two colr boxes).
    heif_color_profile_nclx *nclx = nullptr;
    if (read.nclx(item, &nclx).code == heif_error_Ok && nclx)
        colours.codePoints =
            colour::CodePoints{nclx->color_primaries, nclx->transfer_characteristics};
    heif_nclx_color_profile_free(nclx);
    return colours;
}

// The colours as libheif 1.15 gives them: the container's colr boxes are on the
// image handle, not on the decoded image, which carries only what a codec's bitstream
// says (an AV1 sequence header's code points).
Colours coloursOf(const heif_image_handle *handle)
{
    return coloursOf(handle,
                     ColourReaders<heif_image_handle>{heif_image_handle_get_color_profile_type,
                                                      heif_image_handle_get_raw_color_profile_size,
                                                      heif_image_handle_get_raw_color_profile,
                                                      heif_image_handle_get_nclx_color_profile});
}

Colours coloursOf(const heif_image *decoded)
{
    return coloursOf(decoded, ColourReaders<heif_image>{heif_image_get_color_profile_type,
                                                        heif_image_get_raw_color_profile_size,
                                                        heif_image_get_raw_color_profile,
                                                        heif_image_get_nclx_color_profile});
}

void toSrgb(QImage &image, const Colours &colours)
{
    // An HDR picture is tone-mapped as its code points say, whatever profile comes
    // beside them.
    if (colours.highDynamicRange() || (colours.icc.isEmpty() && colours.codePoints))
        colour::toSrgb(image, *colours.codePoints);
    else
        colour::toSrgb(image, colours.icc);
}

// Reads big-endian numbers from a box's bytes; past the end it gives 0 and fails.
class BoxReader {
public:
    explicit BoxReader(QByteArrayView bytes)
        : m_bytes(bytes)
    {
    }

    quint32 number(qsizetype size)
    {
        if (m_bytes.size() - m_at < size) {
            m_failed = true;
            return 0;
        }
        quint32 value = 0;
        for (qsizetype i = 0; i < size; ++i)
            value = value << 8 | uchar(m_bytes[m_at++]);
        return value;
    }
    bool failed() const { return m_failed; }

private:
    QByteArrayView m_bytes;
    qsizetype m_at = 0;
    bool m_failed = false;
};

struct Box {
    QByteArrayView type;
    QByteArrayView body;
};

// The boxes one after another in bytes, up to the first that does not fit.
QList<Box> boxesIn(QByteArrayView bytes)
{
    QList<Box> boxes;
    qsizetype at = 0;
    while (bytes.size() - at >= 8) {
        const QByteArrayView rest = bytes.sliced(at);
        BoxReader header(rest);
        quint64 size = header.number(4);
        const QByteArrayView type = rest.sliced(4, 4);
        header.number(4);
        qsizetype headerSize = 8;
        if (size == 1) {
            size = quint64(header.number(4)) << 32;
            size |= header.number(4);
            headerSize = 16;
        } else if (size == 0) {
            size = quint64(rest.size());
        }
        if (header.failed() || size < quint64(headerSize) || size > quint64(rest.size()))
            break;
        boxes.append({type, rest.sliced(headerSize, qsizetype(size) - headerSize)});
        at += qsizetype(size);
    }
    return boxes;
}

std::optional<Box> firstBox(const QList<Box> &boxes, const char *type)
{
    for (const Box &box : boxes) {
        if (box.type == type)
            return box;
    }
    return std::nullopt;
}

// A transform of the container (HEIF's transformative properties): the clean
// aperture (clap, a crop), a turn (irot) and a mirror (imir).
struct Transform {
    enum class Kind { Crop, Turn, Mirror } kind;
    // Crop: clap's eight numbers (width, height, horizontal and vertical offset, each
    // a numerator and a denominator; the offsets' numerators signed). Turn: quarter
    // turns anticlockwise. Mirror: 0 exchanges top and bottom, 1 left and right.
    std::array<quint32, 8> values{};
};

// The transforms of the primary image, in the order the file lists them, which is the
// order they apply in. They are all taken, whether the file marks them essential (as
// it must) or not (as some writers do); what the file's boxes do not say clearly is
// left to libheif, which refuses a damaged file.
std::vector<Transform> primaryTransforms(QByteArrayView file)
{
    const std::optional<Box> meta = firstBox(boxesIn(file), "meta");
    if (!meta || meta->body.size() < 4)
        return {};
    const QList<Box> inMeta = boxesIn(meta->body.sliced(4)); // past version and flags
    const std::optional<Box> pitm = firstBox(inMeta, "pitm");
    const std::optional<Box> iprp = firstBox(inMeta, "iprp");
    if (!pitm || !iprp)
        return {};
    BoxReader primaryReader(pitm->body);
    const quint32 version = primaryReader.number(4) >> 24;
    const quint32 primary = primaryReader.number(version == 0 ? 2 : 4);
    if (primaryReader.failed())
        return {};
    const QList<Box> inProperties = boxesIn(iprp->body);
    const std::optional<Box> ipco = firstBox(inProperties, "ipco");
    if (!ipco)
        return {};
    const QList<Box> properties = boxesIn(ipco->body);

    std::vector<Transform> transforms;
    const auto take = [&](quint32 index) {
        // Indexes count from 1; 0 associates nothing.
        if (index == 0 || index > quint32(properties.size()))
            return;
        const Box &property = properties[qsizetype(index) - 1];
        BoxReader read(property.body);
        Transform transform{};
        if (property.type == "irot") {
            transform = {Transform::Kind::Turn, {read.number(1) & 3}};
        } else if (property.type == "imir") {
            transform = {Transform::Kind::Mirror, {read.number(1) & 1}};
        } else if (property.type == "clap") {
            transform.kind = Transform::Kind::Crop;
            for (quint32 &value : transform.values)
                value = read.number(4);
        } else {
            return;
        }
        if (!read.failed())
            transforms.push_back(transform);
    };
    // Every ipma box (there may be one of each version and flags) in turn.
    for (const Box &box : inProperties) {
        if (box.type != "ipma")
            continue;
        BoxReader read(box.body);
        const quint32 versionAndFlags = read.number(4);
        const bool longItemIds = versionAndFlags >> 24 != 0;
        const bool longIndexes = (versionAndFlags & 1) != 0;
        const quint32 entries = read.number(4);
        for (quint32 entry = 0; entry < entries && !read.failed(); ++entry) {
            const quint32 item = read.number(longItemIds ? 4 : 2);
            const quint32 count = read.number(1);
            for (quint32 i = 0; i < count && !read.failed(); ++i) {
                const quint32 association = read.number(longIndexes ? 2 : 1);
                const quint32 index = association & (longIndexes ? 0x7fffU : 0x7fU);
                if (item == primary && !read.failed())
                    take(index);
            }
        }
    }
    return transforms;
}

// Where the shown picture comes from in the decoded one: the part the crops keep, and
// the turn and mirror, as an EXIF orientation.
struct Geometry {
    QRect part;
    int orientation = 1;

    bool sideways() const { return orientation >= 5; }
    QSize shownSize() const { return sideways() ? part.size().transposed() : part.size(); }
};

// The EXIF orientations as the matrices that take the stored picture's coordinates (x
// to the right, y down, from its centre) to the shown picture's: a, b, c, d for
// (a x + b y, c x + d y).
constexpr std::array<std::array<int, 4>, 8> OrientationMatrices{{
    {1, 0, 0, 1},   // 1: as stored
    {-1, 0, 0, 1},  // 2: left and right exchanged
    {-1, 0, 0, -1}, // 3: half a turn
    {1, 0, 0, -1},  // 4: top and bottom exchanged
    {0, 1, 1, 0},   // 5: transposed
    {0, -1, 1, 0},  // 6: a quarter turn clockwise
    {0, -1, -1, 0}, // 7: transversed
    {0, 1, -1, 0},  // 8: a quarter turn anticlockwise
}};

// The orientation after another turn or mirror, given as its own orientation.
int followedBy(int orientation, int next)
{
    const std::array<int, 4> &m = OrientationMatrices[size_t(orientation - 1)];
    const std::array<int, 4> &n = OrientationMatrices[size_t(next - 1)];
    const std::array<int, 4> product{n[0] * m[0] + n[1] * m[2], n[0] * m[1] + n[1] * m[3],
                                     n[2] * m[0] + n[3] * m[2], n[2] * m[1] + n[3] * m[3]};
    const auto found = std::find(OrientationMatrices.begin(), OrientationMatrices.end(), product);
    return int(found - OrientationMatrices.begin()) + 1;
}

// The clean aperture within a picture of this size (ISO/IEC 14496-12: centred on the
// picture's centre moved by the offsets); nothing when it is not a part of it.
std::optional<QRect> cleanAperture(const std::array<quint32, 8> &clap, QSize size)
{
    for (const size_t denominator : {1, 3, 5, 7}) {
        if (clap[denominator] == 0)
            return std::nullopt;
    }
    const double width = double(clap[0]) / clap[1];
    const double height = double(clap[2]) / clap[3];
    const double horizontal = double(qint32(clap[4])) / clap[5];
    const double vertical = double(qint32(clap[6])) / clap[7];
    const double left = horizontal + (size.width() - 1) / 2.0 - (width - 1) / 2;
    const double top = vertical + (size.height() - 1) / 2.0 - (height - 1) / 2;
    const QRectF wanted(std::round(left), std::round(top), std::round(width), std::round(height));
    if (wanted.isEmpty() || !QRectF(QPointF(), QSizeF(size)).contains(wanted))
        return std::nullopt;
    return wanted.toRect();
}

Geometry geometryOf(const std::vector<Transform> &transforms, QSize stored)
{
    Geometry geometry{QRect(QPoint(), stored)};
    for (const Transform &transform : transforms) {
        switch (transform.kind) {
        case Transform::Kind::Turn:
            for (quint32 quarter = 0; quarter < transform.values[0]; ++quarter)
                geometry.orientation = followedBy(geometry.orientation, 8);
            break;
        case Transform::Kind::Mirror:
            geometry.orientation = followedBy(geometry.orientation, transform.values[0] ? 2 : 4);
            break;
        case Transform::Kind::Crop:
            // The crop is of the picture as the transforms before it left it.
            if (const std::optional<QRect> kept =
                    cleanAperture(transform.values, geometry.shownSize())) {
                geometry.part =
                    jpeg::orientedRect(*kept, geometry.part.size(), geometry.orientation, true)
                        .translated(geometry.part.topLeft());
            }
            break;
        }
    }
    return geometry;
}

// libheif gives more than eight bits in the low bits of 16: spread over all 16, as
// QImage's 64-bit formats take them.
void spreadToSixteenBits(uchar *pixels, qsizetype stride, QSize size, int bits)
{
    if (bits <= 8 || bits >= 16)
        return;
    for (int y = 0; y < size.height(); ++y) {
        auto *sample = reinterpret_cast<quint16 *>(pixels + y * stride);
        for (int i = 0; i < 4 * size.width(); ++i)
            sample[i] = quint16(sample[i] << (16 - bits) | sample[i] >> (2 * bits - 16));
    }
}

} // namespace

bool looksLikeHeif(QByteArrayView data)
{
    if (data.size() < 12 || data.sliced(4, 4) != "ftyp")
        return false;
    const auto *p = reinterpret_cast<const uchar *>(data.data());
    const qsizetype box = qsizetype(quint32(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]);
    const QByteArrayView brands = data.first(std::clamp<qsizetype>(box, 12, data.size()));
    // The major brand, then the compatible brands after the minor version.
    for (qsizetype at = 8; at + 4 <= brands.size(); at += at == 8 ? 8 : 4) {
        const QByteArrayView brand = brands.sliced(at, 4);
        for (const char *known : {"heic", "heix", "heim", "heis", "hevc", "hevx", "hevm", "hevs",
                                  "mif1", "msf1", "avif", "avis"}) {
            if (brand == known)
                return true;
        }
    }
    return false;
}

DecodedPicture decode(QByteArrayView data, QSize fitInto, qint64 limit)
{
    initialiseOnce();
    const std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
    if (!context)
        return decodeFailed(DecodeFailure::NoMemory);
    // Tiles of a grid (a phone's photo is one) are decoded side by side.
    heif_context_set_max_decoding_threads(context.get(), QThread::idealThreadCount());
    // Read whatever size the file declares: the memory rule below refuses it with that
    // size named, where the library's own limit (32,768 a side) would refuse it
    // unnamed. Reading allocates nothing by the size; the decode is limited again.
    heif_context_set_maximum_image_size_limit(context.get(), std::numeric_limits<int>::max());
    heif_error error = heif_context_read_from_memory_without_copy(context.get(), data.data(),
                                                                  size_t(data.size()), nullptr);
    // A file whose major brand the library reads, refused for its brands, has a
    // damaged list of them: it is no kind of HEIF that cannot be read.
    if (error.code == heif_error_Unsupported_filetype && data.size() >= 12 &&
        std::ranges::any_of(std::array{"heic", "heix", "mif1", "avif"},
                            [&data](const char *brand) { return data.sliced(8, 4) == brand; }))
        return decodeFailed(DecodeFailure::Damaged);
    if (error.code != heif_error_Ok)
        return failedFor(error);
    heif_image_handle *primary = nullptr;
    error = heif_context_get_primary_image_handle(context.get(), &primary);
    const std::unique_ptr<heif_image_handle, HandleRelease> handle(primary);
    if (error.code != heif_error_Ok)
        return failedFor(error);

    // The stored size (ispe) is what is decoded; the container's transforms are applied
    // here, not by the library: libheif 1.15 leaves some unturned (a transform listed in
    // a second ipma box; an alpha plane without a turn of its own) and reports the
    // unturned size of a picture that lists its turn before its size.
    const QSize stored(heif_image_handle_get_ispe_width(primary),
                       heif_image_handle_get_ispe_height(primary));
    if (stored.isEmpty())
        return decodeFailed(DecodeFailure::Damaged);
    const Geometry geometry = geometryOf(primaryTransforms(data), stored);
    const QSize shown = geometry.shownSize();
    const bool alpha = heif_image_handle_has_alpha_channel(primary) != 0;
    const int bits = std::max(heif_image_handle_get_luma_bits_per_pixel(primary),
                              heif_image_handle_get_chroma_bits_per_pixel(primary));
    Colours colours = coloursOf(primary);
    // HDR pictures keep their depth until they are tone-mapped: eight bits of PQ band.
    const bool deep = bits > 8 && colours.highDynamicRange();
    const QImage::Format decodedFormat = deep ? QImage::Format_RGBA64 : QImage::Format_ARGB32;
    // Fitted before it is turned, so the turned copy is the small one.
    const QSize fitIntoStored = geometry.sideways() ? fitInto.transposed() : fitInto;
    const QSize fittedStored =
        fitInto.isValid() ? fittedSize(geometry.part.size(), fitIntoStored) : geometry.part.size();
    // At its peak the decode holds the file, the planes (three colour planes, and
    // alpha, at one or two bytes a sample, counted at full resolution) twice, as the
    // codec decodes them and as libheif copies them, the RGBA picture made from them
    // (eight bytes a pixel for HDR) and, when fitted, the fitted copy; then the
    // tone-mapped 8-bit copy of an HDR picture and the turned copy of a turned one. A
    // 12-megapixel phone photo measured at the count (124 MB).
    const qint64 planes =
        2 * imageBytes(stored, QImage::Format_Grayscale8) * (alpha ? 4 : 3) * (bits > 8 ? 2 : 1);
    const qint64 picture = imageBytes(stored, decodedFormat);
    const qint64 fitted = fitInto.isValid() ? imageBytes(fittedStored, decodedFormat) : 0;
    const qint64 shownBytes = imageBytes(fittedStored, QImage::Format_ARGB32);
    const qint64 toneMapped = deep ? shownBytes : 0;
    const qint64 turned = geometry.orientation != 1 ? shownBytes : 0;
    if (data.size() + planes + picture + fitted + toneMapped + turned > limit)
        return decodeFailed(DecodeFailure::TooLarge, shown);

    // What libheif allocates need not be what the properties checked above declare: an
    // overlay's canvas has a size of its own, up to the library's limit of 32,768 a
    // side (a 509-byte file asked for 5.9 GB). Nothing much larger than the declared
    // sides is decoded: the margin holds a codec's padding (HEVC codes whole blocks of
    // up to 64) and a grid's overhanging tiles; the library refuses more before it
    // allocates.
    constexpr int Margin = 1024;
    heif_context_set_maximum_image_size_limit(context.get(),
                                              std::max(stored.width(), stored.height()) + Margin);

    const std::unique_ptr<heif_decoding_options, OptionsFree> options(
        heif_decoding_options_alloc());
    if (!options)
        return decodeFailed(DecodeFailure::NoMemory);
    options->ignore_transformations = 1;
    options->convert_hdr_to_8bit = deep ? 0 : 1;
    // AV1 through libaom rather than dav1d: Debian 12's dav1d 1.0 crashes on some
    // hostile sequence headers (found by fuzzing; libheif's own heif-convert crashes on
    // them too), which libaom refuses as damaged. It costs about a third more time on
    // an AVIF photo. Pictures of other codecs keep the library's decoder, as does AV1
    // where libheif has no libaom.
    options->decoder_id = "aom";
    heif_image *decoded = nullptr;
    error = heif_decode_image(
        primary, &decoded, heif_colorspace_RGB,
        deep ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RGBA, options.get());
    // From here the decoded image is released with the QImage over its pixels.
    QImage image;
    if (decoded) {
        if (!colours.described())
            colours = coloursOf(decoded);
        int stride = 0;
        uchar *pixels = heif_image_get_plane(decoded, heif_channel_interleaved, &stride);
        const QSize size(heif_image_get_width(decoded, heif_channel_interleaved),
                         heif_image_get_height(decoded, heif_channel_interleaved));
        const int pixelBytes = deep ? 8 : 4;
        if (error.code == heif_error_Ok && pixels && size == stored &&
            stride >= pixelBytes * size.width()) {
            QImage::Format format = deep ? QImage::Format_RGBX64 : QImage::Format_RGBX8888;
            if (alpha && heif_image_is_premultiplied_alpha(decoded))
                format = deep ? QImage::Format_RGBA64_Premultiplied
                              : QImage::Format_RGBA8888_Premultiplied;
            else if (alpha)
                format = deep ? QImage::Format_RGBA64 : QImage::Format_RGBA8888;
            if (deep)
                spreadToSixteenBits(
                    pixels, stride, size,
                    heif_image_get_bits_per_pixel_range(decoded, heif_channel_interleaved));
            // Kept in the library's R, G, B, A order: turning it into Qt's native order
            // would cost a pass over the picture (a fifth of an AVIF's decode); drawing
            // and fitting take either. The part the crops keep is a window on the same
            // pixels.
            const QRect &part = geometry.part;
            image = QImage(pixels + qsizetype(part.top()) * stride +
                               qsizetype(part.left()) * pixelBytes,
                           part.width(), part.height(), stride, format, releaseImage, decoded);
        }
        if (image.isNull())
            heif_image_release(decoded);
    }
    // Past the limit set above, the file contradicts its own declared size.
    if (error.code != heif_error_Ok && error.subcode == heif_suberror_Security_limit_exceeded)
        return decodeFailed(DecodeFailure::Damaged);
    if (error.code != heif_error_Ok)
        return failedFor(error, shown);
    if (image.isNull())
        return decodeFailed(DecodeFailure::Damaged);

    DecodedPicture result;
    result.naturalSize = shown;
    // Fitted first, so that the colours of the smaller picture are turned.
    image = fitPicture(std::move(image), fitIntoStored);
    toSrgb(image, colours);
    result.image = jpeg::oriented(std::move(image), geometry.orientation);
    if (result.image.isNull())
        return decodeFailed(DecodeFailure::NoMemory);
    return result;
}

} // namespace vantaloop::heif
