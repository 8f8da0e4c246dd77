// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_space.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>

namespace vantaloop::platform {

QString reserveFileSpace(QFileDevice &file, qint64 size)
{
    if (size <= 0)
        return {};
    // posix_fallocate returns its error instead of setting errno. Where the file system
    // cannot reserve space at all, the C library writes into every block instead.
    const int error = ::posix_fallocate(file.handle(), 0, off_t(size));
    return error == 0 ? QString() : QString::fromLocal8Bit(std::strerror(error));
}

} // namespace vantaloop::platform
