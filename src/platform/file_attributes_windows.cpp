// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_attributes.h"
#include "platform/file_probe.h"
#include "platform/windows_calls.h"

#include <QDir>

namespace vantaloop::platform {

namespace {

constexpr unsigned known = ReadOnlyAttribute | HiddenAttribute | SystemAttribute | ArchiveAttribute;
constexpr DWORD settable = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                           FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NORMAL |
                           FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_OFFLINE |
                           FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

} // namespace

QString setFileAttributes(const QString &path, unsigned mask)
{
    // The entry itself: a link gets its own attributes, never those of what it leads
    // to (SetFileAttributesW would follow it).
    const HANDLE file = ::CreateFileW(
        wide(QDir::toNativeSeparators(path)), FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return lastError();
    FILE_BASIC_INFO info{};
    bool done = ::GetFileInformationByHandleEx(file, FileBasicInfo, &info, sizeof info) != 0;
    if (done) {
        // What SetFileAttributesW could set becomes the mask; what it could not (a
        // reparse point, a folder) stays. FILE_ATTRIBUTE_NORMAL stands for "none" and
        // must be given alone.
        const DWORD kept = info.FileAttributes & ~settable;
        const DWORD attributes = kept | DWORD(mask & known);
        info.FileAttributes = attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
        done = ::SetFileInformationByHandle(file, FileBasicInfo, &info, sizeof info) != 0;
    }
    const QString error = done ? QString() : lastError();
    ::CloseHandle(file);
    return error;
}

unsigned fileAttributes(const QString &path)
{
    const DWORD attributes = ::GetFileAttributesW(wide(QDir::toNativeSeparators(path)));
    return attributes == INVALID_FILE_ATTRIBUTES ? 0u : unsigned(attributes) & known;
}

} // namespace vantaloop::platform
