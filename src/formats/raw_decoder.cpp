// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/raw_decoder.h"

#include "formats/jpeg_decoder.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <libraw/libraw.h>
#include <memory>
#include <optional>

namespace vantaloop::raw {

namespace {

// A 16-bit or 32-bit number of a TIFF in its byte order, at offset; nothing past the end.
std::optional<quint32> tiffNumber(QByteArrayView data, qint64 offset, int bytes, bool little)
{
    if (offset < 0 || offset + bytes > data.size())
        return std::nullopt;
    const char *at = data.data() + offset;
    if (bytes == 2)
        return little ? qFromLittleEndian<quint16>(at) : qFromBigEndian<quint16>(at);
    return little ? qFromLittleEndian<quint32>(at) : qFromBigEndian<quint32>(at);
}

// Makers whose cameras write TIFF-based RAW files (NEF, NRW, ARW, SR2, PEF, SRW, 3FR;
// DNG and CR2 are told by marks of their own), as their Make tag starts.
constexpr std::array<QByteArrayView, 8> CameraMakers{"NIKON",   "SONY",       "PENTAX", "RICOH",
                                                     "SAMSUNG", "Hasselblad", "Canon",  "LEICA"};

// Whether a TIFF's first directory names a DNG version or a camera maker.
bool tiffFromCamera(QByteArrayView data)
{
    const bool little = data.startsWith("II");
    const std::optional<quint32> first = tiffNumber(data, 4, 4, little);
    const std::optional<quint32> count = first ? tiffNumber(data, *first, 2, little) : std::nullopt;
    if (!count)
        return false;
    constexpr quint32 Make = 0x010f;
    constexpr quint32 DngVersion = 0xc612;
    bool camera = false;
    for (quint32 i = 0; i < *count; ++i) {
        const qint64 entry = qint64(*first) + 2 + qint64(i) * 12;
        const std::optional<quint32> tag = tiffNumber(data, entry, 2, little);
        if (!tag)
            return false;
        if (*tag == DngVersion)
            return true;
        if (*tag != Make)
            continue;
        const std::optional<quint32> length = tiffNumber(data, entry + 4, 4, little);
        if (!length)
            return false;
        // Four characters or fewer lie in the entry itself.
        const std::optional<quint32> at = *length <= 4 ? std::optional<quint32>(quint32(entry + 8))
                                                       : tiffNumber(data, entry + 8, 4, little);
        if (!at || qint64(*at) + *length > data.size())
            return false;
        const QByteArrayView maker = data.sliced(*at, *length);
        camera = std::any_of(CameraMakers.begin(), CameraMakers.end(),
                             [maker](QByteArrayView known) { return maker.startsWith(known); });
    }
    return camera;
}

// libraw's orientation (its flip: bit 0 mirrors across, bit 1 up and down, bit 2
// transposes) as the EXIF orientation that says the same.
int exifOrientationOf(int flip)
{
    constexpr std::array<int, 8> Exif{1, 2, 4, 3, 5, 8, 6, 7};
    return flip >= 0 && flip < 8 ? Exif[size_t(flip)] : 1;
}

DecodeFailure failureOf(int error)
{
    switch (error) {
    case LIBRAW_FILE_UNSUPPORTED:
        return DecodeFailure::NotAPicture;
    case LIBRAW_UNSUFFICIENT_MEMORY:
        return DecodeFailure::NoMemory;
    case LIBRAW_TOO_BIG:
        return DecodeFailure::TooLarge;
    default:
        return DecodeFailure::Damaged;
    }
}

// Stops libraw between its steps once a stop is asked for (its progress callback).
int progress(void *stop, LibRaw_progress, int, int)
{
    return static_cast<const std::stop_token *>(stop)->stop_requested() ? 1 : 0;
}

// The embedded preview, when libraw found a JPEG one that covers shown.
std::optional<DecodedPicture> preview(LibRaw &raw, QSize shown, qint64 limit,
                                      const std::stop_token &stop)
{
    // Its size is known from the file's directories; it is read only when it will do.
    const libraw_thumbnail_t &thumbnail = raw.imgdata.thumbnail;
    QSize upright(thumbnail.twidth, thumbnail.theight);
    if (exifOrientationOf(raw.imgdata.sizes.flip) >= 5)
        upright.transpose();
    if (upright.isEmpty() || (upright.width() < shown.width() && upright.height() < shown.height()))
        return std::nullopt;
    if (raw.unpack_thumb() != LIBRAW_SUCCESS || thumbnail.tformat != LIBRAW_THUMBNAIL_JPEG ||
        !thumbnail.thumb || thumbnail.tlength == 0)
        return std::nullopt;
    const QByteArrayView jpeg(thumbnail.thumb, qsizetype(thumbnail.tlength));
    // The preview's own orientation, when it has one, else the file's.
    const int orientation =
        jpeg::exifOrientation(jpeg) != 1 ? 1 : exifOrientationOf(raw.imgdata.sizes.flip);
    DecodedPicture picture = jpeg::decode(jpeg, {}, limit, stop);
    if (!picture.ok())
        return std::nullopt;
    picture.image = jpeg::oriented(std::move(picture.image), orientation);
    if (picture.image.isNull())
        return decodeFailed(DecodeFailure::NoMemory);
    picture.naturalSize = picture.image.size();
    return picture;
}

} // namespace

bool looksLikeRaw(QByteArrayView data)
{
    if (data.startsWith("FUJIFILMCCD-RAW"))
        return true;
    if (data.startsWith("IIRO") || data.startsWith("IIRS") || data.startsWith("MMOR") ||
        data.startsWith(QByteArrayView("IIU\0", 4)))
        return true;
    // Canon's CR3: an ISO media file of the brand "crx ".
    if (data.size() >= 12 && data.sliced(4, 8) == "ftypcrx ")
        return true;
    if (!data.startsWith(QByteArrayView("II*\0", 4)) &&
        !data.startsWith(QByteArrayView("MM\0*", 4)))
        return false;
    // Canon's CR2 marks itself after the TIFF header.
    if (data.size() >= 10 && data.sliced(8, 2) == "CR")
        return true;
    return tiffFromCamera(data);
}

DecodedPicture decode(QByteArrayView data, QSize fitInto, qint64 limit, const std::stop_token &stop)
{
    // libraw's state is large (hundreds of KiB): never on a decoding thread's stack.
    const auto raw = std::make_unique<LibRaw>();
    raw->set_progress_handler(progress, const_cast<std::stop_token *>(&stop));
    // libraw prints a damaged file's errors; the failure says it.
    raw->set_dataerror_handler([](void *, const char *, int) {}, nullptr);
    // libraw reads the buffer and never writes it.
    const int opened = raw->open_buffer(const_cast<char *>(data.data()), size_t(data.size()));
    if (opened != LIBRAW_SUCCESS)
        return decodeFailed(failureOf(opened));
    const libraw_image_sizes_t &sizes = raw->imgdata.sizes;
    if (sizes.width == 0 || sizes.height == 0)
        return decodeFailed(DecodeFailure::Damaged);
    QSize upright(sizes.width, sizes.height);
    if (exifOrientationOf(sizes.flip) >= 5)
        upright.transpose();
    const QSize shown = fitInto.isValid()
                            ? upright.scaled(fitInto, Qt::KeepAspectRatio).boundedTo(upright)
                            : upright;
    if (std::optional<DecodedPicture> embedded = preview(*raw, shown, limit - data.size(), stop))
        return *std::move(embedded);
    if (stop.stop_requested())
        return decodeFailed(DecodeFailure::Stopped);

    // The demosaic at half size: the sensor's data (two bytes a photosite), libraw's
    // half-size image (four 16-bit channels a pixel), its 8-bit output (three bytes) and
    // the picture (four), beside the file.
    const qint64 sensor = qint64(sizes.raw_width) * sizes.raw_height * 2;
    const qint64 half = qint64((sizes.width + 1) / 2) * ((sizes.height + 1) / 2);
    if (data.size() + sensor + half * (8 + 3 + 4) > limit)
        return decodeFailed(DecodeFailure::TooLarge, upright);
    libraw_output_params_t &params = raw->imgdata.params;
    params.half_size = 1;
    params.output_color = 1; // sRGB
    params.output_bps = 8;
    params.use_camera_wb = 1;
    const int unpacked = raw->unpack();
    if (unpacked != LIBRAW_SUCCESS)
        return decodeFailed(stop.stop_requested() ? DecodeFailure::Stopped : failureOf(unpacked));
    const int processed = raw->dcraw_process();
    if (processed != LIBRAW_SUCCESS)
        return decodeFailed(stop.stop_requested() ? DecodeFailure::Stopped : failureOf(processed));
    int error = LIBRAW_SUCCESS;
    const std::unique_ptr<libraw_processed_image_t, void (*)(libraw_processed_image_t *)> output(
        raw->dcraw_make_mem_image(&error), LibRaw::dcraw_clear_mem);
    if (!output || error != LIBRAW_SUCCESS || output->type != LIBRAW_IMAGE_BITMAP ||
        output->colors != 3 || output->bits != 8 || output->width == 0 || output->height == 0 ||
        qint64(output->data_size) < qint64(output->width) * output->height * 3)
        return decodeFailed(output ? DecodeFailure::Damaged : failureOf(error));
    const QImage packed(output->data, output->width, output->height, qsizetype(output->width) * 3,
                        QImage::Format_RGB888);
    DecodedPicture picture;
    picture.image = newPicture(packed.size(), QImage::Format_RGB32);
    if (picture.image.isNull())
        return decodeFailed(DecodeFailure::NoMemory);
    for (int y = 0; y < packed.height(); ++y) {
        const uchar *from = packed.constScanLine(y);
        auto *to = reinterpret_cast<QRgb *>(picture.image.scanLine(y));
        for (int x = 0; x < packed.width(); ++x, from += 3)
            to[x] = qRgb(from[0], from[1], from[2]);
    }
    picture.naturalSize = QSize(output->width, output->height);
    return picture;
}

} // namespace vantaloop::raw
