// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dos_attrib_value.h"
#include "platform/dos_attributes_linux.h"
#include "platform/file_attributes.h"
#include "platform/file_names.h"
#include "platform/file_probe.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace vantaloop::platform {

namespace {

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

constexpr unsigned storedAttributes =
    ReadOnlyAttribute | HiddenAttribute | SystemAttribute | ArchiveAttribute;
constexpr mode_t writeBits = S_IWUSR | S_IWGRP | S_IWOTH;

// chmod that never follows a link: the entry was a file when it was looked at, and a
// link put in its place meanwhile is refused, not followed.
int changeMode(const QByteArray &name, mode_t mode)
{
    if (::fchmodat(AT_FDCWD, name.constData(), mode, AT_SYMLINK_NOFOLLOW) == 0)
        return 0;
    // Without /proc the C library cannot do that for a file either.
    if (errno == EOPNOTSUPP) {
        struct stat info {};
        if (::lstat(name.constData(), &info) == 0 && S_ISREG(info.st_mode))
            return ::chmod(name.constData(), mode) == 0 ? 0 : errno;
        errno = EOPNOTSUPP;
    }
    return errno;
}

} // namespace

QString setFileAttributes(const QString &path, unsigned mask)
{
    const QByteArray name = encodeFileName(path);
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0)
        return reason(errno);
    if (S_ISLNK(info.st_mode)) {
        return QCoreApplication::translate(
            "FileAttributes", "A link has no attributes of its own; it was left as it is.");
    }
    if (!S_ISREG(info.st_mode))
        return QCoreApplication::translate("FileAttributes", "Not a file.");

    const mode_t oldMode = info.st_mode & 07777;
    const mode_t newMode =
        (mask & ReadOnlyAttribute) ? oldMode & ~writeBits : oldMode | mode_t(S_IWUSR);

    // The attribute is written first and the permissions last: Linux lets no one but
    // root write an extended attribute on a file its owner may not write.
    char old[DosAttribCapacity];
    const ssize_t oldLength = ::lgetxattr(name.constData(), "user.DOSATTRIB", old, sizeof old);
    const auto store = [&name](QByteArrayView value) {
        return ::lsetxattr(name.constData(), "user.DOSATTRIB", value.data(), size_t(value.size()),
                           0) == 0
                   ? 0
                   : errno;
    };
    bool stored = false;
    if (oldLength >= 0 || mask != 0) {
        const QByteArray value =
            updatedDosAttribValue(QByteArrayView(old, oldLength > 0 ? oldLength : 0), mask);
        int error = store(value);
        if (error == EACCES && (oldMode & S_IWUSR) == 0 &&
            changeMode(name, oldMode | S_IWUSR) == 0) {
            // Read-only already: writable for as long as the attribute takes.
            error = store(value);
            if (error != 0 || newMode == oldMode)
                changeMode(name, oldMode);
        }
        stored = error == 0;
        // Where no extended attribute can be kept, read-only alone is still kept whole.
        const bool readOnlyAlone = (mask & ~ReadOnlyAttribute) == 0;
        if (error == ENOTSUP && !readOnlyAlone) {
            return QCoreApplication::translate(
                "FileAttributes", "This file system cannot keep the hidden, system and archive "
                                  "attributes.");
        }
        if (error != 0 && !((error == ENOTSUP || error == EPERM) && readOnlyAlone))
            return reason(error);
    }
    if (newMode != oldMode) {
        if (const int error = changeMode(name, newMode)) {
            // Nothing half done: the attribute goes back to what it was.
            if (stored && oldLength >= 0)
                store(QByteArrayView(old, oldLength));
            else if (stored)
                ::lremovexattr(name.constData(), "user.DOSATTRIB");
            return reason(error);
        }
    }
    return {};
}

unsigned fileAttributes(const QString &path)
{
    const QByteArray name = encodeFileName(path);
    // Samba keeps read-only in the attribute and leaves the permissions as they are;
    // a file without write permission is read-only as well.
    unsigned mask = storedDosAttributes(name.constData()) & storedAttributes;
    struct stat info {};
    if (::stat(name.constData(), &info) == 0 && (info.st_mode & writeBits) == 0)
        mask |= ReadOnlyAttribute;
    return mask;
}

} // namespace vantaloop::platform
