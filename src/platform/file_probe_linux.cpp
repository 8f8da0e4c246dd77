// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dos_attributes_linux.h"
#include "platform/file_probe.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace vantaloop::platform {

bool isHiddenOrSystem(const QString &path)
{
    if (QFileInfo(path).fileName().startsWith(u'.'))
        return true;
    const unsigned mask = storedDosAttributes(QFile::encodeName(path).constData());
    return (mask & (HiddenAttribute | SystemAttribute)) != 0;
}

bool isOrdinaryFile(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && info.isFile() && !isHiddenOrSystem(path);
}

int hardLinkCount(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return int(info.st_nlink);
}

} // namespace vantaloop::platform
