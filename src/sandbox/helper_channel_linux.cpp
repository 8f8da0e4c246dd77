// SPDX-License-Identifier: GPL-3.0-or-later
#include "sandbox/helper_channel_linux.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantaloop::sandbox {

OwnedFd &OwnedFd::operator=(OwnedFd &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.release();
    }
    return *this;
}

OwnedFd::~OwnedFd()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool sendPacket(int socket, QByteArrayView bytes, std::span<const int> fds)
{
    iovec data{const_cast<char *>(bytes.data()), size_t(bytes.size())};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * PacketFdLimit)] = {};
    if (!fds.empty()) {
        if (fds.size() > size_t(PacketFdLimit))
            return false;
        message.msg_control = control;
        message.msg_controllen = CMSG_SPACE(sizeof(int) * fds.size());
        cmsghdr *header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int) * fds.size());
        std::memcpy(CMSG_DATA(header), fds.data(), sizeof(int) * fds.size());
    }
    ssize_t sent = 0;
    do
        sent = ::sendmsg(socket, &message, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    return sent == ssize_t(bytes.size());
}

std::optional<Packet> receivePacket(int socket)
{
    Packet packet;
    // One byte more than a message may have, to tell a longer one (cut off) apart.
    packet.bytes.resize(MessageLimit + 1);
    iovec data{packet.bytes.data(), size_t(packet.bytes.size())};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    // Room for more descriptors than a packet may carry, so extra ones arrive (and are
    // closed) rather than being cut off unseen.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 8)] = {};
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t received = 0;
    do
        received = ::recvmsg(socket, &message, MSG_CMSG_CLOEXEC);
    while (received < 0 && errno == EINTR);
    // Every descriptor that came is owned (and so closed) whatever follows.
    for (cmsghdr *header = CMSG_FIRSTHDR(&message); header;
         header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS ||
            header->cmsg_len < CMSG_LEN(0))
            continue;
        const size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (size_t i = 0; i < count; ++i) {
            int fd = -1;
            std::memcpy(&fd, CMSG_DATA(header) + i * sizeof(int), sizeof fd);
            packet.fds.emplace_back(fd);
        }
    }
    if (received <= 0 || received > MessageLimit ||
        (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) != 0 ||
        packet.fds.size() > size_t(PacketFdLimit))
        return std::nullopt;
    packet.bytes.truncate(qsizetype(received));
    return packet;
}

OwnedFd newPixelMemory(qint64 bytes, uchar **bits)
{
    OwnedFd memory(::memfd_create("vantaloop-picture", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (!memory.valid() || bytes <= 0 || ::ftruncate(memory.get(), off_t(bytes)) != 0)
        return {};
    void *mapped =
        ::mmap(nullptr, size_t(bytes), PROT_READ | PROT_WRITE, MAP_SHARED, memory.get(), 0);
    if (mapped == MAP_FAILED)
        return {};
    *bits = static_cast<uchar *>(mapped);
    return memory;
}

bool sealPixelMemory(int memory)
{
    return ::fcntl(memory, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) ==
           0;
}

namespace {

struct Mapping {
    void *address;
    size_t bytes;
};

void unmap(void *info)
{
    auto *mapping = static_cast<Mapping *>(info);
    ::munmap(mapping->address, mapping->bytes);
    delete mapping;
}

} // namespace

QImage mapPixels(int memory, const PixelLayout &layout)
{
    // Sealed against shrinking, or a helper could cut the memory short under the picture
    // and drawing it would fault; against writes, or it could change what was checked.
    constexpr int Needed = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE;
    const int seals = ::fcntl(memory, F_GET_SEALS);
    struct stat status {};
    if (seals < 0 || (seals & Needed) != Needed || ::fstat(memory, &status) != 0 ||
        !S_ISREG(status.st_mode) || layout.bytes() <= 0 || status.st_size != layout.bytes())
        return {};
    const size_t bytes = size_t(layout.bytes());
    // A private mapping: Qt changes the picture's data in place only where it owns it
    // alone, and such a change then gets pages of its own, never the helper's. Its pages
    // are mapped at once: one call rather than a fault for each page as it is drawn.
    void *address = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE, memory, 0);
    if (address == MAP_FAILED)
        return {};
    ::madvise(address, bytes, MADV_POPULATE_READ); // a help only; Linux 5.14 and later
    auto *mapping = new Mapping{address, bytes};
    QImage image(static_cast<uchar *>(address), layout.size.width(), layout.size.height(),
                 layout.bytesPerLine, layout.format, unmap, mapping);
    if (image.isNull()) {
        unmap(mapping);
        return {};
    }
    applyColours(image, layout);
    return image;
}

} // namespace vantaloop::sandbox
