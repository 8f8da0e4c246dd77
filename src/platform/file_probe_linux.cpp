// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dos_attributes_linux.h"
#include "platform/file_names.h"
#include "platform/file_probe.h"

#include <QFileInfo>
#include <sys/stat.h>

namespace vantaloop::platform {

// A name that starts with "." counts as hidden without reading anything more. Otherwise the mask
// from storedDosAttributes decides, and either the hidden bit or the system bit is enough.
bool isHiddenOrSystem(const QString &path)
{
    if (QFileInfo(path).fileName().startsWith(u'.'))
        return true;
    const unsigned mask = storedDosAttributes(encodeFileName(path).constData());
    return (mask & (HiddenAttribute | SystemAttribute)) != 0;
}

bool isOrdinaryFile(const QString &path)
{
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file counts as ordinary. A failed stat
    // gives false before the attribute check runs.
    return ::stat(encodeFileName(path).constData(), &info) == 0 && S_ISREG(info.st_mode) &&
           !isHiddenOrSystem(path);
}

FileStamp fileStamp(const QString &path)
{
    struct stat info {};
    if (::stat(encodeFileName(path).constData(), &info) != 0)
        return {};
    // The write time becomes nanoseconds: seconds times 10^9 plus the nanosecond part, so 2 s and
    // 5 ns give 2000000005. A failed stat gives a default FileStamp.
    return {qint64(info.st_size),
            qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

qint64 arrivedNs(const QString &path)
{
    struct stat info {};
    if (::stat(encodeFileName(path).constData(), &info) != 0)
        return 0;
    // This is the status change time (ctime), not the time of the last write.
    return qint64(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec;
}

int hardLinkCount(const QString &path)
{
    struct stat info {};
    if (::stat(encodeFileName(path).constData(), &info) != 0)
        return 0;
    // A file that exists has at least one link, so 0 can only mean that stat failed.
    return int(info.st_nlink);
}

} // namespace vantaloop::platform
