// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/caseless.h"
#include "platform/dos_attributes_linux.h"
#include "platform/file_names.h"
#include "platform/file_probe.h"
#include "platform/folder_listing.h"
#include "platform/name_pattern.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

namespace vantaloop::platform {

namespace {

bool lessByName(const FolderEntry &a, const FolderEntry &b)
{
    // Names that differ only in letter case fall back to an exact comparison, which gives them a
    // fixed order: "A" (0x41) sorts before "a" (0x61).
    const int order = caselessCompare(a.name, b.name);
    return order != 0 ? order < 0 : a.name < b.name;
}

// Lists path, reading the attributes of the files whose names attributesOf takes.
FolderListing list(const QString &path, const NamePattern &attributesOf)
{
    // ok stays false unless the whole folder is read without an error.
    FolderListing listing;
    QByteArray full = encodeFileName(path);
    DIR *dir = ::opendir(full.constData());
    if (!dir) {
        listing.error = QString::fromLocal8Bit(std::strerror(errno));
        return listing;
    }
    // Each entry is looked up through the folder's descriptor, relative to the open folder and not
    // to its path.
    const int folder = ::dirfd(dir);
    struct stat self {};
    // If fstat fails, device and inode stay 0.
    if (::fstat(folder, &self) == 0) {
        listing.device = quint64(self.st_dev);
        listing.inode = quint64(self.st_ino);
    }
    // full keeps the folder path plus a slash. base marks where each entry's name is appended, so
    // one buffer serves every entry.
    if (!full.endsWith('/'))
        full += '/';
    const qsizetype base = full.size();
    for (;;) {
        // readdir tells its end from a failure by errno alone, so errno must not keep
        // what a call on an earlier entry (a dangling link's fstatat) left there.
        errno = 0;
        const dirent *entry = ::readdir(dir);
        if (!entry)
            break;
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        // Some file systems leave d_type at DT_UNKNOWN. Then fstatat without following links
        // decides whether the entry is a link.
        bool isFolder = entry->d_type == DT_DIR;
        bool isFile = entry->d_type == DT_REG;
        bool isLink = entry->d_type == DT_LNK;
        struct stat info {};
        if (entry->d_type == DT_UNKNOWN && ::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0)
            isLink = S_ISLNK(info.st_mode);
        // Links and entries of unknown type are looked up again with links followed, so a link is
        // listed as what it leads to.
        if (isLink || entry->d_type == DT_UNKNOWN) {
            if (::fstatat(folder, name, &info, 0) != 0)
                continue; // a dangling or looping link is neither
            isFolder = S_ISDIR(info.st_mode);
            isFile = S_ISREG(info.st_mode);
        }
        // Sockets, devices and pipes are left out.
        if (!isFolder && !isFile)
            continue;
        // The leading dot gives hidden first; attributes can only add to it.
        FolderEntry item{decodeFileName(name), name[0] == '.', isLink};
        // Only files the pattern takes, and not already hidden by their dot, cost an attribute
        // read. Folders never do.
        if (!item.hidden && isFile && attributesOf.matches(item.name)) {
            full.truncate(base);
            full += name;
            item.hidden = storedDosAttributesAt(folder, name, full.constData()) &
                          (HiddenAttribute | SystemAttribute);
        }
        (isFolder ? listing.folders : listing.files).append(std::move(item));
    }
    // errno is saved before closedir can change it.
    const int readError = errno;
    ::closedir(dir);
    // On a read failure ok stays false, and the entries gathered so far are returned unsorted.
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
    // "*" makes every file's attributes get read. The pattern is built once and shared by all
    // calls.
    static const NamePattern everyName(QStringLiteral("*"));
    return list(path, everyName);
}

FolderListing listFolderNames(const QString &path)
{
    // This default-built pattern is what listFolderNames hands over, so that only names decide
    // what is hidden.
    static const NamePattern noName;
    return list(path, noName);
}

FolderListing listFolderFor(const QString &path, const NamePattern &pattern)
{
    return list(path, pattern);
}

} // namespace vantaloop::platform
