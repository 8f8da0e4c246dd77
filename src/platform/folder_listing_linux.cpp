// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/caseless.h"
#include "platform/dos_attributes_linux.h"
#include "platform/file_names.h"
#include "platform/file_probe.h"
#include "platform/folder_listing.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

namespace vantaloop::platform {

namespace {

bool lessByName(const FolderEntry &a, const FolderEntry &b)
{
    const int order = caselessCompare(a.name, b.name);
    return order != 0 ? order < 0 : a.name < b.name;
}

FolderListing list(const QString &path, bool readAttributes)
{
    FolderListing listing;
    QByteArray full = encodeFileName(path);
    DIR *dir = ::opendir(full.constData());
    if (!dir) {
        listing.error = QString::fromLocal8Bit(std::strerror(errno));
        return listing;
    }
    const int folder = ::dirfd(dir);
    struct stat self {};
    if (::fstat(folder, &self) == 0) {
        listing.device = quint64(self.st_dev);
        listing.inode = quint64(self.st_ino);
    }
    if (!full.endsWith('/'))
        full += '/';
    const qsizetype base = full.size();
    errno = 0;
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        bool isFolder = entry->d_type == DT_DIR;
        bool isFile = entry->d_type == DT_REG;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat target {};
            if (::fstatat(folder, name, &target, 0) != 0)
                continue; // a dangling link is neither
            isFolder = S_ISDIR(target.st_mode);
            isFile = S_ISREG(target.st_mode);
        }
        if (!isFolder && !isFile)
            continue;
        FolderEntry item{decodeFileName(name), name[0] == '.'};
        if (readAttributes && !item.hidden && isFile) {
            full.truncate(base);
            full += name;
            item.hidden = storedDosAttributesAt(folder, name, full.constData()) &
                          (HiddenAttribute | SystemAttribute);
        }
        (isFolder ? listing.folders : listing.files).append(std::move(item));
        errno = 0;
    }
    const int readError = errno;
    ::closedir(dir);
    if (readError != 0) {
        listing.error = QString::fromLocal8Bit(std::strerror(readError));
        return listing;
    }
    std::sort(listing.folders.begin(), listing.folders.end(), lessByName);
    std::sort(listing.files.begin(), listing.files.end(), lessByName);
    listing.ok = true;
    return listing;
}

} // namespace

FolderListing listFolder(const QString &path)
{
    return list(path, true);
}

FolderListing listFolderNames(const QString &path)
{
    return list(path, false);
}

} // namespace vantaloop::platform
