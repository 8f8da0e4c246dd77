// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/folder_listing.h"

#include <QDir>
#include <algorithm>
#include <windows.h>

namespace vantaloop::platform {

namespace {

bool lessByName(const FolderEntry &a, const FolderEntry &b)
{
    // Names that differ only in letter case compare equal. std::sort is not stable, so such names
    // keep no fixed order between them.
    return QString::compare(a.name, b.name, Qt::CaseInsensitive) < 0;
}

} // namespace

FolderListing listFolder(const QString &path)
{
    FolderListing listing;
    // filePath joins with "/", so the whole pattern is turned into native separators for
    // FindFirstFileW.
    const QString pattern = QDir::toNativeSeparators(QDir(path).filePath(QStringLiteral("*")));
    WIN32_FIND_DATAW data;
    HANDLE find = ::FindFirstFileW(reinterpret_cast<const wchar_t *>(pattern.utf16()), &data);
    if (find == INVALID_HANDLE_VALUE) {
        // Only the numeric system error code is reported. device and inode stay 0 in every case
        // here.
        listing.error = QStringLiteral("error %1").arg(::GetLastError());
        return listing;
    }
    // This is a do-while loop because FindFirstFileW has already filled data with the first entry.
    do {
        const QString name = QString::fromWCharArray(data.cFileName);
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        // Only the attributes decide hidden here; a leading dot does not count.
        const bool hidden =
            (data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
        // Symbolic links and junctions; other reparse points (cloud files,
        // deduplicated files) are files of their own.
        const bool link = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
                          (data.dwReserved0 == IO_REPARSE_TAG_SYMLINK ||
                           data.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT);
        // A link or junction to a folder carries the directory attribute itself, so it is listed
        // among the folders.
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            listing.folders.append({name, hidden, link});
        else
            listing.files.append({name, hidden, link});
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
    std::sort(listing.folders.begin(), listing.folders.end(), lessByName);
    std::sort(listing.files.begin(), listing.files.end(), lessByName);
    // Reaching here means the search opened, and every entry FindNextFileW gave has been sorted
    // in.
    listing.ok = true;
    return listing;
}

FolderListing listFolderNames(const QString &path)
{
    // The attributes come with each name here at no cost.
    return listFolder(path);
}

FolderListing listFolderFor(const QString &path, const NamePattern &)
{
    // The listing is the same as listFolder's whatever the pattern, since each entry's attributes
    // come with the search.
    return listFolder(path);
}

} // namespace vantaloop::platform
