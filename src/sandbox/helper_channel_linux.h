// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sandbox/decoder_protocol.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <optional>
#include <span>
#include <vector>

// The Linux transport between the program and a decoding helper: packets of a
// sequenced-packet Unix socket with descriptors passed beside them (SCM_RIGHTS), and a
// picture's pixels in sealed shared memory (memfd) that the program maps.
namespace vantaloop::sandbox {

// An open descriptor, closed when it goes.
class OwnedFd {
public:
    OwnedFd() = default;
    explicit OwnedFd(int fd)
        : m_fd(fd)
    {
    }
    OwnedFd(OwnedFd &&other) noexcept
        : m_fd(other.release())
    {
    }
    OwnedFd &operator=(OwnedFd &&other) noexcept;
    OwnedFd(const OwnedFd &) = delete;
    OwnedFd &operator=(const OwnedFd &) = delete;
    ~OwnedFd();

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd = -1;
};

struct Packet {
    QByteArray bytes;
    std::vector<OwnedFd> fds;
};

// The most descriptors a packet carries (a request's file, a reply's pixels).
inline constexpr int PacketFdLimit = 1;

// Sends one packet; false when the other side has gone.
bool sendPacket(int socket, QByteArrayView bytes, std::span<const int> fds = {});
// The next packet, waiting for it; nothing when the other side has gone or sent what no
// packet of ours is (longer than MessageLimit, more descriptors than PacketFdLimit:
// those are closed).
std::optional<Packet> receivePacket(int socket);

// Shared memory holding bytes bytes for a picture's pixels, mapped writable at *bits;
// an invalid descriptor when it cannot be made.
OwnedFd newPixelMemory(qint64 bytes, uchar **bits);
// Seals memory so neither side can resize or write it any more (the mapping of it must
// be gone): what the program maps then cannot change under it. False on failure.
bool sealPixelMemory(int memory);
// A picture over the pixels in memory, laid out as layout says, without a copy: mapped
// read-only, unmapped when the picture goes. Null when memory is not sealed against
// writes and resizing or does not hold exactly the bytes the layout takes.
QImage mapPixels(int memory, const PixelLayout &layout);

} // namespace vantaloop::sandbox
