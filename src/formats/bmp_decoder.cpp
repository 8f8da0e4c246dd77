// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/bmp_decoder.h"

#include <QImage>
#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <optional>
#include <vector>

namespace vantaloop::bmp {

namespace {

constexpr qsizetype FileHeaderSize = 14;

enum Compression : quint32 {
    Rgb = 0,
    Rle8 = 1,
    Rle4 = 2,
    BitFields = 3,
    AlphaBitFields = 6,
};

// Reads little-endian numbers; anything past the end reads as zero.
class Bytes {
public:
    explicit Bytes(QByteArrayView data)
        : m_data(data)
    {
    }
    qsizetype size() const { return m_data.size(); }
    quint32 u8(qint64 at) const
    {
        return at >= 0 && at < m_data.size() ? quint8(m_data[qsizetype(at)]) : 0;
    }
    quint32 u16(qint64 at) const { return u8(at) | u8(at + 1) << 8; }
    quint32 u32(qint64 at) const { return u16(at) | u16(at + 2) << 16; }

private:
    QByteArrayView m_data;
};

// One channel of a pixel value, as a mask selects it, scaled to eight bits.
struct Channel {
    quint32 mask = 0;
    int shift = 0;
    int bits = 0;

    explicit Channel(quint32 m = 0)
        : mask(m)
        , shift(m ? std::countr_zero(m) : 0)
        , bits(m ? std::bit_width(m >> shift) : 0)
    {
    }
    int operator()(quint32 pixel) const
    {
        const quint32 v = (pixel & mask) >> shift;
        if (bits == 0) // a channel the masks leave out
            return 0;
        if (bits >= 8)
            return int(v >> (bits - 8));
        // Repeat the bits down to the last one: all ones is 255, all zeros is 0.
        quint32 out = v << (8 - bits);
        for (int s = bits; s < 8; s *= 2)
            out |= out >> s;
        return int(out & 0xff);
    }
};

struct Header {
    qint64 width = 0;
    qint64 height = 0; // negative: the first line stored is the top one
    int bitsPerPixel = 0;
    quint32 compression = Rgb;
    bool core = false; // OS/2 1.x: 16-bit sizes, three bytes a colour
    bool os2v2 = false;
    quint32 coloursUsed = 0;
    std::array<quint32, 4> masks{}; // red, green, blue, alpha
    qint64 paletteAt = 0;
    qint64 pixelsAt = 0;
};

std::optional<Header> readHeader(const Bytes &b, DecodeFailure *failure)
{
    Header h;
    const quint32 infoSize = b.u32(FileHeaderSize);
    h.pixelsAt = b.u32(10);
    if (b.size() < FileHeaderSize + 4 + 12 || infoSize < 12) {
        *failure = DecodeFailure::Damaged;
        return std::nullopt;
    }
    const qint64 info = FileHeaderSize;
    if (infoSize == 12) {
        h.core = true;
        h.width = b.u16(info + 4);
        h.height = b.u16(info + 6);
        h.bitsPerPixel = int(b.u16(info + 10));
    } else {
        if (b.size() < info + std::min<qint64>(infoSize, 40)) {
            *failure = DecodeFailure::Damaged;
            return std::nullopt;
        }
        h.os2v2 = infoSize == 16 || infoSize == 64;
        h.width = qint32(b.u32(info + 4));
        h.height = qint32(b.u32(info + 8));
        h.bitsPerPixel = int(b.u16(info + 14));
        if (infoSize >= 20)
            h.compression = b.u32(info + 16);
        if (infoSize >= 36)
            h.coloursUsed = b.u32(info + 32);
    }
    h.paletteAt = info + infoSize;

    // Masks: inside a header of version 2 and later, after a 40-byte one.
    const bool fields = !h.os2v2 && (h.compression == BitFields || h.compression == AlphaBitFields);
    if (!h.core && !h.os2v2 && infoSize >= 52) {
        const qint64 count = infoSize >= 56 ? 4 : 3;
        for (qint64 i = 0; i < count; ++i)
            h.masks[size_t(i)] = b.u32(info + 40 + 4 * i);
    } else if (fields) {
        const qint64 count = h.compression == AlphaBitFields ? 4 : 3;
        for (qint64 i = 0; i < count; ++i)
            h.masks[size_t(i)] = b.u32(h.paletteAt + 4 * i);
        h.paletteAt += 4 * count;
    }
    if (!fields && h.bitsPerPixel == 16)
        h.masks = {0x7c00, 0x03e0, 0x001f, 0};
    else if (!fields && h.bitsPerPixel == 32)
        h.masks = {0xff0000, 0xff00, 0xff, 0};

    const bool known = [&] {
        switch (h.bitsPerPixel) {
        case 1:
        case 2:
        case 4:
        case 8:
            return h.compression == Rgb || (h.compression == Rle8 && h.bitsPerPixel == 8) ||
                   (h.compression == Rle4 && h.bitsPerPixel == 4);
        case 24:
            return h.compression == Rgb;
        case 16:
        case 32:
            return h.compression == Rgb || fields;
        default:
            return false;
        }
    }();
    if (h.width <= 0 || h.height == 0 || h.height == std::numeric_limits<qint32>::min()) {
        *failure = DecodeFailure::Damaged;
        return std::nullopt;
    }
    if (!known) {
        // A depth or compression the format defines (JPEG or PNG inside, 64 bits a
        // pixel, CMYK) is a kind this reader does not take; any other value is damage.
        const bool defined =
            (h.bitsPerPixel == 0 || h.bitsPerPixel == 1 || h.bitsPerPixel == 2 ||
             h.bitsPerPixel == 4 || h.bitsPerPixel == 8 || h.bitsPerPixel == 16 ||
             h.bitsPerPixel == 24 || h.bitsPerPixel == 32 || h.bitsPerPixel == 64) &&
            (h.compression <= AlphaBitFields || (h.compression >= 11 && h.compression <= 13));
        *failure = defined ? DecodeFailure::Unsupported : DecodeFailure::Damaged;
        return std::nullopt;
    }
    return h;
}

// The colour table, as much of it as the file holds before the pixels; the entries
// it lacks are black.
std::array<QRgb, 256> colourTable(const Header &h, const Bytes &b)
{
    std::array<QRgb, 256> table;
    table.fill(qRgb(0, 0, 0));
    if (h.bitsPerPixel > 8)
        return table;
    const int entrySize = h.core ? 3 : 4;
    qint64 count = 1 << h.bitsPerPixel;
    if (h.coloursUsed > 0 && h.coloursUsed < quint32(count))
        count = h.coloursUsed;
    qint64 end = std::min<qint64>(b.size(), h.paletteAt + count * entrySize);
    if (h.pixelsAt > h.paletteAt)
        end = std::min(end, h.pixelsAt);
    for (qint64 i = 0; i < count && h.paletteAt + (i + 1) * entrySize <= end; ++i) {
        const qint64 at = h.paletteAt + i * entrySize;
        table[size_t(i)] = qRgb(int(b.u8(at + 2)), int(b.u8(at + 1)), int(b.u8(at)));
    }
    return table;
}

// Uncompressed lines, bottom-up unless the height says otherwise. A cut-off file
// sets the pixels whose bytes are there.
void readLines(const Header &h, const Bytes &b, const std::array<QRgb, 256> &table, QImage &image,
               bool *anyAlpha)
{
    const int width = image.width();
    const int height = image.height();
    const qint64 stride = (h.width * h.bitsPerPixel + 31) / 32 * 4;
    const Channel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]), alpha(h.masks[3]);
    const int bytesPerPixel = h.bitsPerPixel / 8;
    for (int row = 0; row < height; ++row) {
        const qint64 start = h.pixelsAt + row * stride;
        const qint64 available = std::clamp<qint64>(b.size() - start, 0, stride);
        if (available == 0)
            break;
        const int pixels = int(std::min<qint64>(width, available * 8 / h.bitsPerPixel));
        const int y = h.height < 0 ? row : height - 1 - row;
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < pixels; ++x) {
            if (h.bitsPerPixel <= 8) {
                const qint64 bit = qint64(x) * h.bitsPerPixel;
                const quint32 byte = b.u8(start + bit / 8);
                const int shift = 8 - h.bitsPerPixel - int(bit % 8);
                out[x] = table[(byte >> shift) & ((1u << h.bitsPerPixel) - 1)];
                continue;
            }
            const qint64 at = start + qint64(x) * bytesPerPixel;
            if (h.bitsPerPixel == 24) {
                out[x] = qRgb(int(b.u8(at + 2)), int(b.u8(at + 1)), int(b.u8(at)));
                continue;
            }
            const quint32 value = h.bitsPerPixel == 16 ? b.u16(at) : b.u32(at);
            const int a = alpha.mask ? alpha(value) : 255;
            *anyAlpha = *anyAlpha || (alpha.mask && a != 0);
            out[x] = qRgba(red(value), green(value), blue(value), a);
        }
    }
}

// Run-length coded lines (4 or 8 bits). Pixels a code skips over, and those after a
// cut-off, stay black.
void readRunLengths(const Header &h, const Bytes &b, const std::array<QRgb, 256> &table,
                    QImage &image)
{
    const bool four = h.compression == Rle4;
    const int width = image.width();
    const int height = image.height();
    qint64 at = h.pixelsAt;
    qint64 x = 0; // moves may run far past the picture; only what is inside is drawn
    qint64 row = 0;
    const auto put = [&](quint32 index) {
        if (x < width && row < height) {
            const qint64 y = h.height < 0 ? row : height - 1 - row;
            reinterpret_cast<QRgb *>(image.scanLine(int(y)))[x] = table[index & 0xff];
        }
        ++x;
    };
    while (row < height && at + 2 <= b.size()) {
        const quint32 count = b.u8(at);
        const quint32 code = b.u8(at + 1);
        at += 2;
        if (count > 0) {
            for (quint32 i = 0; i < count && x < width; ++i)
                put(four ? (i % 2 ? code & 0xf : code >> 4) : code);
            continue;
        }
        if (code == 0) { // end of line
            x = 0;
            ++row;
        } else if (code == 1) { // end of picture
            break;
        } else if (code == 2) { // move right and up
            if (at + 2 > b.size())
                break;
            x += b.u8(at);
            row += b.u8(at + 1);
            at += 2;
        } else { // code pixels as they are, padded to an even number of bytes
            const qint64 bytes = four ? (code + 1) / 2 : code;
            for (quint32 i = 0; i < code && at + qint64(four ? i / 2 : i) < b.size(); ++i) {
                const quint32 byte = b.u8(at + (four ? i / 2 : i));
                put(four ? (i % 2 ? byte & 0xf : byte >> 4) : byte);
            }
            at += bytes + bytes % 2;
        }
    }
}

} // namespace

bool looksLikeBmp(QByteArrayView data)
{
    return data.startsWith("BM");
}

DecodedPicture decode(QByteArrayView data, qint64 limit)
{
    const Bytes b(data);
    DecodeFailure failure = DecodeFailure::Damaged;
    const std::optional<Header> header = readHeader(b, &failure);
    if (!header)
        return decodeFailed(failure);
    const Header &h = *header;
    const QSize size(int(std::min<qint64>(h.width, std::numeric_limits<int>::max())),
                     int(std::min<qint64>(qAbs(h.height), std::numeric_limits<int>::max())));
    const bool maybeAlpha = h.masks[3] != 0;
    const QImage::Format format = maybeAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    if (data.size() + imageBytes(size, format) > limit)
        return decodeFailed(DecodeFailure::TooLarge, size);
    if (h.pixelsAt >= data.size())
        return decodeFailed(DecodeFailure::Damaged);
    DecodedPicture result;
    result.image = newPicture(size, format);
    if (result.image.isNull())
        return decodeFailed(DecodeFailure::NoMemory);
    result.image.fill(qRgb(0, 0, 0));
    const std::array<QRgb, 256> table = colourTable(h, b);
    bool anyAlpha = false;
    if (h.compression == Rle4 || h.compression == Rle8)
        readRunLengths(h, b, table, result.image);
    else
        readLines(h, b, table, result.image, &anyAlpha);
    // A mask for alpha with nothing but zeros under it is a writer's habit, not a
    // picture that is wholly transparent.
    if (maybeAlpha && !anyAlpha) {
        for (int y = 0; y < size.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(result.image.scanLine(y));
            for (int x = 0; x < size.width(); ++x)
                line[x] |= 0xff000000;
        }
        result.image.reinterpretAsFormat(QImage::Format_RGB32);
    }
    result.naturalSize = size;
    return result;
}

} // namespace vantaloop::bmp
