// SPDX-License-Identifier: GPL-3.0-or-later
#include "sandbox/decoder_protocol.h"

#include <QColorSpace>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace vantaloop::sandbox {

namespace {

// Each message opens with one of these three tags and then the protocol version, and readHeader
// refuses a message whose tag is not the one its reader expects, so a reply is never taken for a
// request or a ready message.
constexpr quint32 RequestMagic = 0x51524c56; // "VLRQ"
constexpr quint32 ReplyMagic = 0x50524c56;   // "VLRP"
constexpr quint32 ReadyMagic = 0x44524c56;   // "VLRD"

// The largest side of the pixels in a message: far past what the memory rule lets a
// picture have, and small enough that no product of two sides overflows 64 bits. A
// declared size (of a picture too large) may be anything a file can say.
constexpr qint32 LargestSide = qint32(1) << 24;
// The largest colour profile a reply carries: a description of primaries and curves
// takes well under 1 KiB.
constexpr quint32 LargestProfile = 8 * 1024;
// The largest memory rule a request may carry.
constexpr qint64 LargestLimit = qint64(64) << 30;

// Builds a message as a flat run of fields in the order put is called; nothing in the bytes names
// a field, so each reader must make the matching get calls in the same order.
class Writer {
public:
    // Integers go in little-endian order on any host, so both ends lay out the same bytes.
    template <typename T> void put(T value)
    {
        static_assert(std::is_integral_v<T>);
        const T little = qToLittleEndian(value);
        m_bytes.append(reinterpret_cast<const char *>(&little), sizeof little);
    }
    // A double travels as its 64-bit pattern, so it arrives bit for bit, NaN and infinities
    // included; range checks are left to the reader's caller.
    void put(double value)
    {
        quint64 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        put(bits);
    }
    // One byte, 0 or 1; getBool refuses any other value.
    void put(bool value) { put(quint8(value ? 1 : 0)); }
    // Width then height as signed 32-bit values; an invalid QSize goes as -1 and -1, which getSide
    // accepts.
    void put(QSize size)
    {
        put(qint32(size.width()));
        put(qint32(size.height()));
    }
    void put(QPoint point)
    {
        put(qint32(point.x()));
        put(qint32(point.y()));
    }
    // Top-left and size rather than two corners, so the reader can bound the size before it builds
    // the rectangle.
    void put(const QRect &rect)
    {
        put(rect.topLeft());
        put(rect.size());
    }
    // A 32-bit length and then the raw bytes; getBytes bounds that length on the way back.
    void put(const QByteArray &bytes)
    {
        put(quint32(bytes.size()));
        m_bytes.append(bytes);
    }
    QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// Reads what Writer wrote; once anything is missing or out of range, every later read
// gives zero and ok() stays false.
class Reader {
public:
    explicit Reader(QByteArrayView bytes)
        : m_bytes(bytes)
    {
    }
    // Comparing the bytes left with sizeof(T) never adds to m_at, so it cannot overflow; with 3
    // bytes left, get<quint32> fails, gives 0 and leaves m_at where it was.
    template <typename T> T get()
    {
        static_assert(std::is_integral_v<T>);
        if (!m_ok || m_bytes.size() - m_at < qsizetype(sizeof(T))) {
            m_ok = false;
            return 0;
        }
        T value;
        std::memcpy(&value, m_bytes.data() + m_at, sizeof value);
        m_at += qsizetype(sizeof value);
        return qFromLittleEndian(value);
    }
    // No range check here; readRequest checks the scale after reading it.
    double getDouble()
    {
        const quint64 bits = get<quint64>();
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    bool getBool()
    {
        const quint8 value = get<quint8>();
        check(value <= 1);
        return value == 1;
    }
    // -1 is let through because QSize() has -1 sides; anything lower fails.
    qint32 getSide()
    {
        const auto side = get<qint32>();
        check(side >= -1);
        return side;
    }
    // A value out of bounds is refused and never reckoned with: a rectangle made of it
    // would overflow.
    qint32 getCoordinate()
    {
        const auto value = get<qint32>();
        const bool good = value >= -LargestSide && value <= LargestSide;
        check(good);
        return good ? value : 0;
    }
    // A length above largest or above the bytes left fails and gives an empty array, and no bytes
    // are copied.
    QByteArray getBytes(quint32 largest)
    {
        const auto size = get<quint32>();
        check(size <= largest && qsizetype(size) <= m_bytes.size() - m_at);
        if (!m_ok)
            return {};
        QByteArray bytes(m_bytes.data() + m_at, qsizetype(size));
        m_at += qsizetype(size);
        return bytes;
    }
    QSize getSize()
    {
        const qint32 width = getSide();
        return {width, getSide()};
    }
    QPoint getPoint()
    {
        const qint32 x = getCoordinate();
        return {x, getCoordinate()};
    }
    // The size is bounded before QRect is made: a size of -1 by 5 fails and gives a null QRect.
    QRect getRect()
    {
        const QPoint at = getPoint();
        const QSize size = getSize();
        const bool good = size.width() >= 0 && size.height() >= 0 && size.width() <= LargestSide &&
                          size.height() <= LargestSide;
        check(good);
        return good ? QRect(at, size) : QRect();
    }
    // Once false, m_ok stays false, so later reads return zeros and done() reports the failure.
    void check(bool good) { m_ok = m_ok && good; }
    // Every byte read and nothing amiss.
    bool done() const { return m_ok && m_at == m_bytes.size(); }

private:
    QByteArrayView m_bytes;
    qsizetype m_at = 0;
    bool m_ok = true;
};

void putHeader(Writer &writer, quint32 magic)
{
    writer.put(magic);
    writer.put(ProtocolVersion);
}

// Both fields are always read, so a wrong tag or version fails the reader without changing where
// later reads stop.
void readHeader(Reader &reader, quint32 magic)
{
    const auto found = reader.get<quint32>();
    const auto version = reader.get<quint32>();
    reader.check(found == magic && version == ProtocolVersion);
}

// The formats whose pixels are indexes into a colour table, and how many colours those
// indexes reach.
int colourCount(QImage::Format format)
{
    // The counts are the colours an index of each depth can name: 1 bit for the mono formats, 8
    // bits for Indexed8; any other format carries no table.
    switch (format) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        return 2;
    case QImage::Format_Indexed8:
        return 256;
    default:
        return 0;
    }
}

} // namespace

// Ten seconds plus one for each whole MiB, kept between 10 and 120: an empty file gets 10, a 50
// MiB file 60, a 300 MiB file 120.
qint64 decodeSeconds(qint64 fileBytes)
{
    return std::clamp<qint64>(10 + fileBytes / (qint64(1) << 20), 10, 120);
}

// The field order here is the order readRequest reads; a shown place is followed by its screen,
// its place or -1 for none, and its kept point.
QByteArray encodeRequest(const DecodeRequest &request)
{
    Writer writer;
    putHeader(writer, RequestMagic);
    writer.put(request.fitInto);
    writer.put(double(request.scale));
    writer.put(request.limit);
    writer.put(request.shown.has_value());
    if (request.shown) {
        const ShownPlace &shown = *request.shown;
        writer.put(shown.screen);
        writer.put(qint32(shown.place ? int(*shown.place) : -1));
        writer.put(shown.kept);
    }
    return writer.bytes();
}

// Oversized input is refused before any parsing; the scale must lie in 0.25 to 16 and the limit in
// 1 byte to 64 GiB.
std::optional<DecodeRequest> readRequest(QByteArrayView bytes)
{
    if (bytes.size() > MessageLimit)
        return std::nullopt;
    Reader reader(bytes);
    readHeader(reader, RequestMagic);
    DecodeRequest request;
    request.fitInto = reader.getSize();
    // Either no size to fit into, or a size with room for a pixel.
    reader.check(request.fitInto == QSize() ||
                 (request.fitInto.width() > 0 && request.fitInto.height() > 0));
    request.scale = reader.getDouble();
    reader.check(std::isfinite(request.scale) && request.scale >= 0.25 && request.scale <= 16);
    request.limit = reader.get<qint64>();
    reader.check(request.limit > 0 && request.limit <= LargestLimit);
    if (reader.getBool()) {
        ShownPlace shown;
        shown.screen = reader.getRect();
        const auto place = reader.get<qint32>();
        // -1 stands for no place; values up to BottomRight map straight onto ScreenPlace.
        reader.check(place >= -1 && place <= int(platform::ScreenPlace::BottomRight));
        if (place >= 0)
            shown.place = platform::ScreenPlace(place);
        shown.kept = reader.getPoint();
        request.shown = shown;
    }
    // done() also needs every byte used, so trailing bytes refuse the request.
    if (!reader.done())
        return std::nullopt;
    return request;
}

// The field order here is the order readReply reads; the layout and colour table follow only when
// pixels are present.
QByteArray encodeReply(const DecodeReply &reply)
{
    Writer writer;
    putHeader(writer, ReplyMagic);
    writer.put(quint32(reply.failure));
    writer.put(reply.naturalSize);
    writer.put(reply.animated);
    writer.put(reply.part);
    writer.put(reply.wholeSize);
    writer.put(reply.pixels.has_value());
    if (reply.pixels) {
        const PixelLayout &pixels = *reply.pixels;
        writer.put(pixels.size);
        writer.put(qint64(pixels.bytesPerLine));
        writer.put(quint32(pixels.format));
        writer.put(pixels.colourProfile);
        // The table's count goes first, so readReply can bound it by the format before reading any
        // colour.
        writer.put(quint32(pixels.colorTable.size()));
        for (const QRgb colour : pixels.colorTable)
            writer.put(quint32(colour));
    }
    return writer.bytes();
}

// A reply passes only if every field is in range, all bytes are used, and its part, whole size and
// pixel size agree.
std::optional<DecodeReply> readReply(QByteArrayView bytes)
{
    if (bytes.size() > MessageLimit)
        return std::nullopt;
    Reader reader(bytes);
    readHeader(reader, ReplyMagic);
    DecodeReply reply;
    const auto failure = reader.get<quint32>();
    // The kinds a decode gives; the helper is never stopped from inside, and its own
    // ending the program tells.
    reader.check(failure <= quint32(DecodeFailure::NoMemory));
    reply.failure = DecodeFailure(failure);
    reply.naturalSize = reader.getSize();
    reply.animated = reader.getBool();
    reply.part = reader.getRect();
    reply.wholeSize = reader.getSize();
    const bool hasPixels = reader.getBool();
    // Pixels come with a success and only then.
    reader.check(hasPixels == (reply.failure == DecodeFailure::None));
    if (hasPixels) {
        PixelLayout pixels;
        pixels.size = reader.getSize();
        pixels.bytesPerLine = qsizetype(reader.get<qint64>());
        const auto format = reader.get<quint32>();
        const bool known =
            format > quint32(QImage::Format_Invalid) && format < quint32(QImage::NImageFormats);
        reader.check(known);
        pixels.format = known ? QImage::Format(format) : QImage::Format_Invalid;
        pixels.colourProfile = reader.getBytes(LargestProfile);
        const auto colours = reader.get<quint32>();
        // An oversized count fails the reader, and the loop still reads no more than the format
        // reaches; a short table is padded after it.
        const int reached = colourCount(pixels.format);
        reader.check(colours <= quint32(reached));
        for (quint32 i = 0; i < std::min(colours, quint32(reached)); ++i)
            pixels.colorTable.append(QRgb(reader.get<quint32>()));
        // Indexes past a short table are black, never memory past its end.
        while (pixels.colorTable.size() < reached)
            pixels.colorTable.append(qRgb(0, 0, 0));
        reader.check(pixels.size.width() > 0 && pixels.size.height() > 0 &&
                     pixels.size.width() <= LargestSide && pixels.size.height() <= LargestSide);
        // The row check runs only when everything so far is good, since a bad format or size would
        // make depth or rowBytes meaningless; for width 3 in Indexed8, rowBytes is (3 * 8 + 31) /
        // 32 * 4 = 4.
        if (reader.done()) {
            const qint64 depth = QImage::toPixelFormat(pixels.format).bitsPerPixel();
            const qint64 rowBytes = (qint64(pixels.size.width()) * depth + 31) / 32 * 4;
            // QImage takes rows on 32-bit boundaries, each holding its pixels.
            reader.check(pixels.bytesPerLine >= rowBytes && pixels.bytesPerLine % 4 == 0 &&
                         pixels.bytesPerLine <= qint64(1) << 30);
        }
        reply.pixels = pixels;
    }
    // Checking done() before the part rules means those rules only ever see fields that were read
    // in full.
    if (!reader.done())
        return std::nullopt;
    // A part lies in the whole, and the pixels are that part.
    if (!reply.part.isNull()) {
        // A part must sit inside a valid whole size and match the pixels' size; a reply with no
        // part must carry no valid whole size.
        if (!reply.wholeSize.isValid() || !QRect(QPoint(), reply.wholeSize).contains(reply.part) ||
            (reply.pixels && reply.pixels->size != reply.part.size()))
            return std::nullopt;
    } else if (reply.wholeSize.isValid()) {
        return std::nullopt;
    }
    return reply;
}

// The field order here is the order readReady reads.
QByteArray encodeReady(const HelperReady &ready)
{
    Writer writer;
    putHeader(writer, ReadyMagic);
    writer.put(ready.fileAccess);
    writer.put(ready.addressSpace);
    return writer.bytes();
}

// An address space below -1 is refused, and so is any byte left over.
std::optional<HelperReady> readReady(QByteArrayView bytes)
{
    if (bytes.size() > MessageLimit)
        return std::nullopt;
    Reader reader(bytes);
    readHeader(reader, ReadyMagic);
    HelperReady ready;
    ready.fileAccess = reader.getBool();
    ready.addressSpace = reader.get<qint64>();
    reader.check(ready.addressSpace >= -1);
    if (!reader.done())
        return std::nullopt;
    return ready;
}

// A failed reply keeps only its failure kind and natural size; the image passed in is dropped.
DecodedPicture pictureFrom(const DecodeReply &reply, QImage image)
{
    if (reply.failure != DecodeFailure::None)
        return decodeFailed(reply.failure, reply.naturalSize);
    DecodedPicture picture;
    picture.image = std::move(image);
    picture.naturalSize = reply.naturalSize;
    picture.animated = reply.animated;
    picture.part = reply.part;
    picture.wholeSize = reply.wholeSize;
    return picture;
}

// An empty table or profile leaves the image's own untouched.
void applyColours(QImage &image, const PixelLayout &layout)
{
    if (!layout.colorTable.isEmpty())
        image.setColorTable(layout.colorTable);
    if (!layout.colourProfile.isEmpty())
        image.setColorSpace(QColorSpace::fromIccProfile(layout.colourProfile));
}

// A profile longer than LargestProfile is dropped, so the reply still passes readReply's getBytes
// bound and the pixels go without a profile.
std::optional<PixelLayout> layoutOf(const QImage &image)
{
    if (image.isNull() || image.format() == QImage::Format_Invalid)
        return std::nullopt;
    PixelLayout layout;
    layout.size = image.size();
    layout.bytesPerLine = image.bytesPerLine();
    layout.format = image.format();
    layout.colorTable = image.colorTable();
    if (image.colorSpace().isValid()) {
        layout.colourProfile = image.colorSpace().iccProfile();
        if (layout.colourProfile.size() > qsizetype(LargestProfile))
            layout.colourProfile.clear();
    }
    return layout;
}

} // namespace vantaloop::sandbox
