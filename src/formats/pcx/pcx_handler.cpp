// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/pcx/pcx_handler.h"

#include "formats/pcx/pcx_header.h"

#include <QIODevice>
#include <QImage>
#include <QVariant>
#include <algorithm>
#include <cstring>
#include <vector>

namespace vantaloop::pcx {

namespace {

// Reads the header without consuming it, because QIODevice::peek leaves the position unchanged;
// canRead, headerProblem and option can look at it, and read still finds it at the start.
std::optional<Header> peekHeader(QIODevice *device, Problem *problem)
{
    // A null device counts as no PCX file, so *problem is set on every path, the others through
    // parseHeader.
    if (!device) {
        *problem = Problem::NotPcx;
        return std::nullopt;
    }
    return parseHeader(device->peek(HeaderSize), problem);
}

// Eight-bit pixels in four planes keep the fourth plane as alpha, and eight bits in three planes
// are opaque colour. Every other layout parseHeader accepts becomes palette indices, one byte per
// pixel.
QImage::Format formatOf(const Header &h)
{
    if (h.planes == 4 && h.bitsPerPixel == 8)
        return QImage::Format_ARGB32;
    return h.isTrueColour() ? QImage::Format_RGB32 : QImage::Format_Indexed8;
}

bool allZero(const QList<QRgb> &colours, int count)
{
    // Only the RGB part is compared, so a table counts as empty when its first count entries are
    // all black. parseHeader always stores 16 entries, so count must stay at most 16.
    return std::all_of(colours.begin(), colours.begin() + count,
                       [](QRgb c) { return (c & 0xffffff) == 0; });
}

// The colour table of a palette picture. data holds everything after the header.
QList<QRgb> colourTable(const Header &h, QByteArrayView data, bool *trailingPalette)
{
    *trailingPalette = false;
    // Bits per pixel across all planes: 1 bit in 4 planes gives 4 and a 16-colour table, and 8
    // bits in one plane gives 8 and a 256-colour table.
    const int bits = h.bitsPerPixel * h.planes;
    if (bits == 1)
        return {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    if (bits == 2 && h.planes == 1) {
        if (allZero(h.colormap, 4)) // the CGA colours black, cyan, magenta, white
            return {qRgb(0, 0, 0), qRgb(0x55, 0xff, 0xff), qRgb(0xff, 0x55, 0xff),
                    qRgb(0xff, 0xff, 0xff)};
        return h.colormap.first(4);
    }
    if (bits <= 4) {
        // Version 3 files store no palette; neither does a header of zeros.
        const QList<QRgb> table =
            h.version == 3 || allZero(h.colormap, 16) ? defaultEgaPalette() : h.colormap;
        // 1 << bits picks 4, 8 or 16 entries; for example, 3 one-bit planes use the first 8 of the
        // 16.
        return table.first(1 << bits);
    }
    // 256 colours after a 0x0C marker at the end of the file, or a grey ramp.
    QList<QRgb> table;
    // The marker sits 769 bytes from the end, just before 768 bytes holding 256 RGB triples.
    // Without it, even a long enough file falls back to the grey ramp.
    if (data.size() >= 769 && quint8(data[data.size() - 769]) == 0x0C) {
        *trailingPalette = true;
        const QByteArrayView palette = data.last(768);
        for (qsizetype at = 0; at < palette.size(); at += 3)
            table.append(
                qRgb(quint8(palette[at]), quint8(palette[at + 1]), quint8(palette[at + 2])));
    } else {
        for (int i = 0; i < 256; ++i)
            table.append(qRgb(i, i, i));
    }
    return table;
}

// Pixel data is one run-length stream: runs may cross scan lines and stop at the
// image's end; the input is never read past its end.
class Stream {
public:
    // With rle false every byte is a literal. The position and any unfinished run live in the
    // object, so one Stream must serve all scan lines in order.
    Stream(QByteArrayView data, bool rle)
        : m_data(data)
        , m_rle(rle)
    {
    }

    // Fills line; false when the data ended first (the rest of line is zero).
    bool fill(std::vector<uchar> &line)
    {
        size_t at = 0;
        while (at < line.size()) {
            // A run left over from the previous line is written here before any new byte is read.
            if (m_runLeft > 0) {
                const size_t n = std::min<size_t>(m_runLeft, line.size() - at);
                std::memset(line.data() + at, m_runValue, n);
                at += n;
                m_runLeft -= int(n);
                continue;
            }
            if (m_pos >= m_data.size())
                break;
            const uchar c = uchar(m_data[m_pos++]);
            // A byte with both top bits set holds a count in its low six bits, and the next byte
            // is the value, so C3 7F writes 7F three times. A count of zero writes nothing.
            if (m_rle && (c & 0xC0) == 0xC0) {
                // A count byte with no value after it ends the data.
                if (m_pos >= m_data.size())
                    break;
                m_runLeft = c & 0x3F;
                m_runValue = uchar(m_data[m_pos++]);
            } else {
                line[at++] = c;
            }
        }
        // Zeroes the unfilled tail so convertLine never sees bytes left from the previous line.
        std::memset(line.data() + at, 0, line.size() - at);
        return at == line.size();
    }

private:
    QByteArrayView m_data;
    bool m_rle;
    qsizetype m_pos = 0;
    int m_runLeft = 0;
    uchar m_runValue = 0;
};

int bitAt(const uchar *plane, int x)
{
    // The leftmost pixel is in the top bit: x = 10 reads bit 5 of byte 1.
    return (plane[x >> 3] >> (7 - (x & 7))) & 1;
}

void convertLine(const Header &h, const std::vector<uchar> &line, QImage &image, int y)
{
    const int width = image.width();
    const uchar *in = line.data();
    const size_t bpl = size_t(h.bytesPerLine);
    if (formatOf(h) != QImage::Format_Indexed8) {
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // True-colour lines hold whole planes one after another (red, green, blue, then
            // alpha), each bpl bytes long, so a pixel's channels lie bpl bytes apart.
            const int alpha = h.planes == 4 ? in[3 * bpl + size_t(x)] : 255;
            out[x] = qRgba(in[x], in[bpl + size_t(x)], in[2 * bpl + size_t(x)], alpha);
        }
        return;
    }
    uchar *out = image.scanLine(y);
    if (h.planes > 1) {
        for (int x = 0; x < width; ++x) {
            int index = 0;
            for (int p = 0; p < h.planes; ++p)
                index |= bitAt(in + size_t(p) * bpl, x) << p;
            out[x] = uchar(index);
        }
        return;
    }
    switch (h.bitsPerPixel) {
    case 1:
        for (int x = 0; x < width; ++x)
            out[x] = uchar(bitAt(in, x));
        break;
    case 2:
        for (int x = 0; x < width; ++x)
            out[x] = (in[x >> 2] >> (6 - 2 * (x & 3))) & 3;
        break;
    case 4:
        for (int x = 0; x < width; ++x)
            out[x] = (in[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
        break;
    default:
        std::memcpy(out, in, size_t(width));
        break;
    }
}

} // namespace

bool PcxHandler::canRead(QIODevice *device)
{
    Problem problem = Problem::None;
    return peekHeader(device, &problem).has_value();
}

Problem PcxHandler::headerProblem(QIODevice *device)
{
    Problem problem = Problem::None;
    peekHeader(device, &problem);
    return problem;
}

bool PcxHandler::canRead() const
{
    // The format is recorded as pcx only when the content matches.
    if (!canRead(device()))
        return false;
    setFormat("pcx");
    return true;
}

bool PcxHandler::read(QImage *image)
{
    Problem problem = Problem::None;
    const std::optional<Header> header = peekHeader(device(), &problem);
    if (!header)
        return false;
    const Header &h = *header;
    // The size is checked against the reader's allocation limit before anything else.
    QImage result;
    // allocateImage refuses a size over the reader's allocation limit or one that cannot be
    // allocated, so a huge header fails before any pixel data is read.
    if (!QImageIOHandler::allocateImage(h.size(), formatOf(h), &result))
        return false;
    // The header was only peeked, so it is skipped here before the rest is taken.
    device()->read(HeaderSize);
    const QByteArray data = device()->readAll();
    QByteArrayView pixels(data);
    if (result.format() == QImage::Format_Indexed8) {
        bool trailingPalette = false;
        // colourTable sees everything after the header. When it used the trailing palette, chop
        // drops the marker and the 768 palette bytes, so the stream does not decode them as
        // pixels.
        result.setColorTable(colourTable(h, data, &trailingPalette));
        if (trailingPalette)
            pixels.chop(769);
    }
    // Lines that are never reached keep the value 0.
    result.fill(0);

    // A damaged or cut-off picture keeps the lines read so far; the rest stays black.
    std::vector<uchar> line(size_t(h.planes) * size_t(h.bytesPerLine));
    Stream stream(pixels, h.rle);
    for (int y = 0; y < result.height(); ++y) {
        const bool whole = stream.fill(line);
        // A partly filled line is still drawn, with its missing tail zero, before reading stops.
        convertLine(h, line, result, y);
        if (!whole)
            break;
    }
    *image = std::move(result);
    return true;
}

QVariant PcxHandler::option(ImageOption option) const
{
    Problem problem = Problem::None;
    const std::optional<Header> header = peekHeader(device(), &problem);
    if (!header)
        return {};
    // Size and format come from the header alone, with no pixels decoded.
    if (option == Size)
        return header->size();
    if (option == ImageFormat)
        return formatOf(*header);
    return {};
}

bool PcxHandler::supportsOption(ImageOption option) const
{
    return option == Size || option == ImageFormat;
}

} // namespace vantaloop::pcx
