// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/png_decoder.h"

#include <QSysInfo>
#include <csetjmp>
#include <cstring>
#include <png.h>
#include <vector>

namespace vantaloop::png {

namespace {

struct Source {
    const png_byte *data = nullptr;
    size_t size = 0;
    size_t at = 0;
};

void readFromMemory(png_structp png, png_bytep out, size_t length)
{
    auto *source = static_cast<Source *>(png_get_io_ptr(png));
    if (length > source->size - source->at)
        png_error(png, "cut off");
    std::memcpy(out, source->data + source->at, length);
    source->at += length;
}

[[noreturn]] void leaveOnError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

// One read through libpng, destroyed however it ends; its errors jump out of the
// library calls, which therefore hold no C++ object.
class Reading {
public:
    Reading()
        : m_png(png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, leaveOnError, ignoreWarning))
        , m_info(m_png ? png_create_info_struct(m_png) : nullptr)
    {
    }
    ~Reading() { png_destroy_read_struct(&m_png, &m_info, nullptr); }
    Reading(const Reading &) = delete;
    Reading &operator=(const Reading &) = delete;

    bool ready() const { return m_info != nullptr; }
    // Runs library calls; false when the library stopped on an error.
    template <typename Steps> bool run(const Steps &steps)
    {
        if (setjmp(png_jmpbuf(m_png)) != 0)
            return false;
        steps(m_png, m_info);
        return true;
    }

private:
    png_structp m_png;
    png_infop m_info;
};

quint32 be32(QByteArrayView data, qsizetype at)
{
    const auto *p = reinterpret_cast<const uchar *>(data.data()) + at;
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
}

} // namespace

bool qtMisreads(QByteArrayView data)
{
    // The header is the first chunk: its depth at byte 24, its colour type at 25.
    if (data.size() < 33 || data.sliced(12, 4) != "IHDR")
        return false;
    if (uchar(data[24]) != 16 || (uchar(data[25]) & PNG_COLOR_MASK_COLOR) == 0 ||
        (uchar(data[25]) & PNG_COLOR_MASK_ALPHA) != 0)
        return false;
    for (qsizetype at = 8; at + 8 <= data.size();) {
        const quint64 length = be32(data, at);
        const QByteArrayView kind = data.sliced(at + 4, 4);
        if (kind == "tRNS")
            return true;
        if (kind == "IDAT" || length > quint64(data.size() - at - 8))
            return false;
        at += 12 + qsizetype(length);
    }
    return false;
}

DecodedPicture decode(QByteArrayView data, qint64 limit)
{
    Reading reading;
    if (!reading.ready())
        return decodeFailed(DecodeFailure::NoMemory);
    Source source{reinterpret_cast<const png_byte *>(data.data()), size_t(data.size()), 0};
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool alpha = false;
    const bool headerRead = reading.run([&](png_structp png, png_infop info) {
        png_set_read_fn(png, &source, readFromMemory);
#if defined(PNG_SET_OPTION_SUPPORTED) && defined(PNG_MAXIMUM_INFLATE_WINDOW)
        // As Qt's reader: files whose compressor misstated its window still read.
        png_set_option(png, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);
#endif
        png_read_info(png, info);
        width = png_get_image_width(png, info);
        height = png_get_image_height(png, info);
        alpha = (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0 ||
                png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    });
    if (!headerRead)
        return decodeFailed(DecodeFailure::Damaged);
    // libpng's own limits keep each side under a million.
    const QSize size{int(width), int(height)};
    const QImage::Format format = alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    if (data.size() + imageBytes(size, format) > limit)
        return decodeFailed(DecodeFailure::TooLarge, size);
    QImage image = newPicture(size, format);
    if (image.isNull())
        return decodeFailed(DecodeFailure::NoMemory);
    std::vector<png_bytep> lines(height);
    for (png_uint_32 y = 0; y < height; ++y)
        lines[y] = image.scanLine(int(y));
    png_bytepp rows = lines.data();
    const bool read = reading.run([&](png_structp png, png_infop info) {
        // Palettes, grey levels under eight bits and a transparent colour become
        // eight-bit colour with alpha; sixteen bits are rounded to eight.
        png_set_expand(png);
        png_set_scale_16(png);
        png_set_gray_to_rgb(png);
        // Format_ARGB32 is the number 0xAARRGGBB in the machine's byte order.
        if (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
            png_set_bgr(png);
            if (!alpha)
                png_set_filler(png, 0xff, PNG_FILLER_AFTER);
        } else {
            png_set_swap_alpha(png);
            if (!alpha)
                png_set_filler(png, 0xff, PNG_FILLER_BEFORE);
        }
        png_set_interlace_handling(png);
        png_read_update_info(png, info);
        if (png_get_rowbytes(png, info) != size_t(width) * 4)
            png_error(png, "unexpected layout");
        png_read_image(png, rows);
    });
    if (!read)
        return decodeFailed(DecodeFailure::Damaged);
    DecodedPicture result;
    result.image = std::move(image);
    result.naturalSize = size;
    return result;
}

} // namespace vantaloop::png
