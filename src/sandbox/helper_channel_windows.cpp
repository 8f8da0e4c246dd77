// SPDX-License-Identifier: GPL-3.0-or-later
#include "sandbox/helper_channel_windows.h"

#include <QtEndian>
#include <cstring>

namespace vantaloop::sandbox {

namespace {

// Each packet: its bytes' length (32 bits), the handle (64 bits), the bytes.
constexpr DWORD HeaderBytes = 12;

// WriteFile on a pipe may write fewer bytes than asked, so this loops until all are written. A
// call that writes nothing counts as a failure, so the loop cannot spin forever.
bool writeAll(HANDLE pipe, const char *data, DWORD size)
{
    while (size > 0) {
        DWORD written = 0;
        if (!::WriteFile(pipe, data, size, &written, nullptr) || written == 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

// Partial reads are gathered until size bytes have come. A read of zero bytes means the other end
// has closed, and this returns false.
bool readAll(HANDLE pipe, char *data, DWORD size)
{
    while (size > 0) {
        DWORD read = 0;
        if (!::ReadFile(pipe, data, size, &read, nullptr) || read == 0)
            return false;
        data += read;
        size -= read;
    }
    return true;
}

// The cleanup QImage calls with the view once the picture's data goes.
void unmap(void *view)
{
    ::UnmapViewOfFile(view);
}

} // namespace

// The header is the length in bytes 0–3 and the handle in bytes 4–11, both little-endian; for
// example, a 100-byte message goes out as 112 bytes in a single writeAll. A handle of 0 carries
// none.
bool writePacket(HANDLE pipe, QByteArrayView bytes, quint64 handle)
{
    if (bytes.size() > MessageLimit)
        return false;
    char header[HeaderBytes];
    qToLittleEndian(quint32(bytes.size()), header);
    qToLittleEndian(handle, header + 4);
    QByteArray packet(header, HeaderBytes);
    packet.append(bytes.data(), bytes.size());
    return writeAll(pipe, packet.constData(), DWORD(packet.size()));
}

// The length is checked before anything is allocated, so a header claiming up to 4 GiB allocates
// nothing and is refused.
std::optional<WindowsPacket> readPacket(HANDLE pipe)
{
    char header[HeaderBytes];
    if (!readAll(pipe, header, HeaderBytes))
        return std::nullopt;
    const auto size = qFromLittleEndian<quint32>(header);
    if (size > quint32(MessageLimit))
        return std::nullopt;
    WindowsPacket packet;
    packet.handle = qFromLittleEndian<quint64>(header + 4);
    packet.bytes.resize(qsizetype(size));
    if (!readAll(pipe, packet.bytes.data(), DWORD(size)))
        return std::nullopt;
    return packet;
}

// Peeks without taking anything: for a header saying 100, 111 bytes available gives false and 112
// gives true. A length over MessageLimit gives true, so the reader reads it and refuses it instead
// of waiting.
std::optional<bool> packetWaiting(HANDLE pipe)
{
    char header[HeaderBytes];
    DWORD peeked = 0;
    DWORD available = 0;
    if (!::PeekNamedPipe(pipe, header, HeaderBytes, &peeked, &available, nullptr))
        return std::nullopt;
    if (peeked < HeaderBytes)
        return false;
    const auto size = qFromLittleEndian<quint32>(header);
    // Longer than any message: read at once, and refused.
    return size > quint32(MessageLimit) || available >= HeaderBytes + size;
}

// A section backed by the paging file, its size split into high and low 32 bits: 5 GiB goes as
// high 1, low 0x40000000.
HANDLE newPixelSection(qint64 bytes, uchar **bits)
{
    if (bytes <= 0)
        return nullptr;
    HANDLE section = ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE,
                                          DWORD(quint64(bytes) >> 32), DWORD(bytes), nullptr);
    if (!section)
        return nullptr;
    void *view = ::MapViewOfFile(section, FILE_MAP_WRITE, 0, 0, SIZE_T(bytes));
    // The section is closed here so a failed view leaks no handle.
    if (!view) {
        ::CloseHandle(section);
        return nullptr;
    }
    *bits = static_cast<uchar *>(view);
    return section;
}

QImage mapPixelSection(HANDLE section, const PixelLayout &layout)
{
    if (layout.bytes() <= 0)
        return {};
    // Mapping more than the section holds fails: the view has every byte the layout
    // takes.
    void *view = ::MapViewOfFile(section, FILE_MAP_COPY, 0, 0, SIZE_T(layout.bytes()));
    if (!view)
        return {};
    QImage image(static_cast<uchar *>(view), layout.size.width(), layout.size.height(),
                 layout.bytesPerLine, layout.format, unmap, view);
    // QImage has not taken the view when it refuses the layout, so it is unmapped here.
    if (image.isNull()) {
        unmap(view);
        return {};
    }
    applyColours(image, layout);
    return image;
}

} // namespace vantaloop::sandbox
