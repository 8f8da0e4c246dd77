// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/dos_attrib_value.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace vantaloop::platform {

// Room for every form Samba writes (its largest block is 64 bytes).
inline constexpr size_t DosAttribCapacity = 256;

inline unsigned parseDosAttributes(const char *value, ssize_t length)
{
    return length > 0 ? parseDosAttribValue(QByteArrayView(value, length)) : 0;
}

// The attribute mask Samba and Wine keep in user.DOSATTRIB; 0 when the file has none
// or it cannot be read. A symbolic link counts as the file it leads to, here and in
// storedDosAttributesAt alike.
inline unsigned storedDosAttributes(const char *encodedPath)
{
    char value[DosAttribCapacity];
    return parseDosAttributes(value,
                              ::getxattr(encodedPath, "user.DOSATTRIB", value, sizeof value));
}

// The same for a name in an open folder. Kernels from 6.13 read it relative to the
// folder (getxattrat), which spares a lookup of the whole path for every file of a
// listing; older ones take the path.
inline unsigned storedDosAttributesAt(int folder, const char *name, const char *encodedPath)
{
#if defined(__x86_64__) || defined(__aarch64__)
    constexpr long getxattrat = 464; // the same number on both
    static std::atomic<bool> available{true};
    if (available.load(std::memory_order_relaxed)) {
        char value[DosAttribCapacity];
        struct {
            std::uint64_t value;
            std::uint32_t size;
            std::uint32_t flags;
        } args{reinterpret_cast<std::uintptr_t>(value), sizeof value, 0};
        // Links are followed, as getxattr does.
        const long length =
            ::syscall(getxattrat, folder, name, 0, "user.DOSATTRIB", &args, sizeof args);
        if (length >= 0 || (errno != ENOSYS && errno != EINVAL))
            return parseDosAttributes(value, ssize_t(length));
        available.store(false, std::memory_order_relaxed);
    }
#else
    Q_UNUSED(folder);
    Q_UNUSED(name);
#endif
    return storedDosAttributes(encodedPath);
}

} // namespace vantaloop::platform
