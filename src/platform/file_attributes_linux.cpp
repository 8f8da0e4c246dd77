// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dos_attrib_value.h"
#include "platform/dos_attributes_linux.h"
#include "platform/file_attributes.h"
#include "platform/file_names.h"
#include "platform/file_probe.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace vantaloop::platform {

namespace {

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

constexpr unsigned storedOnlyInXattr = HiddenAttribute | SystemAttribute | ArchiveAttribute;

} // namespace

QString setFileAttributes(const QString &path, unsigned mask)
{
    const QByteArray name = encodeFileName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        return reason(errno);
    if (!S_ISREG(info.st_mode))
        return QCoreApplication::translate("FileAttributes", "Not a file.");

    mode_t mode = info.st_mode & 07777;
    mode =
        (mask & ReadOnlyAttribute) ? mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH) : mode | S_IWUSR;
    if (mode != (info.st_mode & 07777) && ::chmod(name.constData(), mode) != 0)
        return reason(errno);

    char old[DosAttribCapacity];
    const ssize_t oldLength = ::getxattr(name.constData(), "user.DOSATTRIB", old, sizeof old);
    if (oldLength < 0 && mask == 0)
        return {}; // nothing stored and nothing to store: a file without attributes
    const QByteArray value =
        updatedDosAttribValue(QByteArrayView(old, oldLength > 0 ? oldLength : 0), mask);
    if (::setxattr(name.constData(), "user.DOSATTRIB", value.constData(), size_t(value.size()),
                   0) == 0)
        return {};
    const int error = errno;
    // Where no extended attribute can be kept, read-only alone is still kept whole.
    if ((error == ENOTSUP || error == EPERM) && (mask & storedOnlyInXattr) == 0)
        return {};
    if (error == ENOTSUP)
        return QCoreApplication::translate(
            "FileAttributes", "This file system cannot keep the hidden, system and archive "
                              "attributes.");
    return reason(error);
}

unsigned fileAttributes(const QString &path)
{
    const QByteArray name = encodeFileName(path);
    unsigned mask = storedDosAttributes(name.constData()) & storedOnlyInXattr;
    struct stat info {};
    if (::stat(name.constData(), &info) == 0 && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        mask |= ReadOnlyAttribute;
    return mask;
}

} // namespace vantaloop::platform
