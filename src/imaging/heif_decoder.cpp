// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/heif_decoder.h"

#include "imaging/colour.h"
#include "imaging/fit.h"

#include <QThread>
#include <algorithm>
#include <array>
#include <libheif/heif.h>
#include <limits>
#include <memory>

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

// What the decoded image says of its colours: an ICC profile, or code points.
struct Colours {
    QByteArray icc;
    QColorSpace space;
};

Colours coloursOf(const heif_image *decoded)
{
    Colours colours;
    switch (heif_image_get_color_profile_type(decoded)) {
    case heif_color_profile_type_prof:
    case heif_color_profile_type_rICC: {
        QByteArray icc(qsizetype(heif_image_get_raw_color_profile_size(decoded)),
                       Qt::Uninitialized);
        if (!icc.isEmpty() &&
            heif_image_get_raw_color_profile(decoded, icc.data()).code == heif_error_Ok)
            colours.icc = std::move(icc);
        break;
    }
    case heif_color_profile_type_nclx: {
        heif_color_profile_nclx *nclx = nullptr;
        if (heif_image_get_nclx_color_profile(decoded, &nclx).code == heif_error_Ok && nclx)
            colours.space =
                colour::fromCodePoints(nclx->color_primaries, nclx->transfer_characteristics);
        heif_nclx_color_profile_free(nclx);
        break;
    }
    default:
        break;
    }
    return colours;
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

    // The stored size (ispe) and the shown one, turned: each is checked.
    const QSize shown(heif_image_handle_get_width(primary), heif_image_handle_get_height(primary));
    const QSize stored(heif_image_handle_get_ispe_width(primary),
                       heif_image_handle_get_ispe_height(primary));
    if (shown.isEmpty())
        return decodeFailed(DecodeFailure::Damaged);
    const bool alpha = heif_image_handle_has_alpha_channel(primary) != 0;
    const int bits = std::max(heif_image_handle_get_luma_bits_per_pixel(primary),
                              heif_image_handle_get_chroma_bits_per_pixel(primary));
    // At its peak the decode holds the file, the planes (three colour planes, and
    // alpha, at one or two bytes a sample, counted at full resolution) twice, as the
    // codec decodes them and as libheif copies them, the RGBA picture made from them
    // and, when fitted, the fitted copy. A 12-megapixel phone photo measured at the
    // count (124 MB).
    const qint64 samples = std::max(imageBytes(shown, QImage::Format_Grayscale8),
                                    imageBytes(stored, QImage::Format_Grayscale8));
    const qint64 planes = 2 * samples * (alpha ? 4 : 3) * (bits > 8 ? 2 : 1);
    const qint64 picture = imageBytes(shown, QImage::Format_ARGB32);
    const qint64 fitted =
        fitInto.isValid() ? imageBytes(fittedSize(shown, fitInto), QImage::Format_ARGB32) : 0;
    if (data.size() + planes + picture + fitted > limit)
        return decodeFailed(DecodeFailure::TooLarge, shown);

    // What libheif allocates need not be what the properties checked above declare: an
    // overlay's canvas has a size of its own, up to the library's limit of 32,768 a
    // side (a 509-byte file asked for 5.9 GB). Nothing much larger than the declared
    // sides is decoded: the margin holds a codec's padding (HEVC codes whole blocks of
    // up to 64) and a grid's overhanging tiles; the library refuses more before it
    // allocates.
    constexpr int Margin = 1024;
    heif_context_set_maximum_image_size_limit(
        context.get(),
        std::max({shown.width(), shown.height(), stored.width(), stored.height()}) + Margin);

    const std::unique_ptr<heif_decoding_options, OptionsFree> options(
        heif_decoding_options_alloc());
    if (!options)
        return decodeFailed(DecodeFailure::NoMemory);
    options->convert_hdr_to_8bit = 1;
    // AV1 through libaom rather than dav1d: Debian 12's dav1d 1.0 crashes on some
    // hostile sequence headers (found by fuzzing; libheif's own heif-convert crashes on
    // them too), which libaom refuses as damaged. It costs about a third more time on
    // an AVIF photo. Pictures of other codecs keep the library's decoder, as does AV1
    // where libheif has no libaom.
    options->decoder_id = "aom";
    heif_image *decoded = nullptr;
    error = heif_decode_image(primary, &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGBA,
                              options.get());
    // From here the decoded image is released with the QImage over its pixels.
    QImage image;
    Colours colours;
    if (decoded) {
        colours = coloursOf(decoded);
        int stride = 0;
        uchar *pixels = heif_image_get_plane(decoded, heif_channel_interleaved, &stride);
        const QSize size(heif_image_get_width(decoded, heif_channel_interleaved),
                         heif_image_get_height(decoded, heif_channel_interleaved));
        if (error.code == heif_error_Ok && pixels && size == shown && stride >= 4 * size.width()) {
            const QImage::Format format = !alpha ? QImage::Format_RGBX8888
                                          : heif_image_is_premultiplied_alpha(decoded)
                                              ? QImage::Format_RGBA8888_Premultiplied
                                              : QImage::Format_RGBA8888;
            // Kept in the library's R, G, B, A order: turning it into Qt's native order
            // would cost a pass over the picture (a fifth of an AVIF's decode); drawing
            // and fitting take either.
            image =
                QImage(pixels, size.width(), size.height(), stride, format, releaseImage, decoded);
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
    result.image = fitPicture(std::move(image), fitInto);
    if (!colours.icc.isEmpty())
        colour::toSrgb(result.image, colours.icc);
    else
        colour::toSrgb(result.image, colours.space);
    return result;
}

} // namespace vantaloop::heif
