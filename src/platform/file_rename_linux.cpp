// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_rename.h"

#include "platform/file_names.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vantaloop::platform {

namespace {

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// renameat2 with RENAME_NOREPLACE: the kernel refuses to replace anything.
int renameNoReplace(const char *from, const char *to)
{
    constexpr unsigned noReplace = 1; // RENAME_NOREPLACE
    return int(::syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, noReplace));
}

} // namespace

QString renameFile(const QString &from, const QString &to, bool replace)
{
    const QByteArray source = encodeFileName(from);
    const QByteArray target = encodeFileName(to);
    if (replace)
        return ::rename(source.constData(), target.constData()) == 0 ? QString() : reason(errno);
    if (renameNoReplace(source.constData(), target.constData()) == 0)
        return {};
    if (errno != EINVAL && errno != ENOSYS)
        return reason(errno);
    // A file system without that flag: a second name made with link(2) also never
    // replaces anything; the old name is removed once the new one stands.
    if (::link(source.constData(), target.constData()) != 0)
        return reason(errno);
    if (::unlink(source.constData()) != 0) {
        const int error = errno;
        ::unlink(target.constData());
        return reason(error);
    }
    return {};
}

bool isSameFile(const QString &a, const QString &b)
{
    struct stat first {};
    struct stat second {};
    return ::stat(encodeFileName(a).constData(), &first) == 0 &&
           ::stat(encodeFileName(b).constData(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

} // namespace vantaloop::platform
