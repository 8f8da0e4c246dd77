// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_rename.h"
#include "platform/name_pattern.h"
#include "platform/windows_calls.h"

#include <QDir>

namespace vantaloop::platform {

namespace {

// The entry itself: a symbolic link or junction is opened, not what it leads to.
HANDLE openEntry(const QString &path, DWORD access)
{
    return ::CreateFileW(wide(QDir::toNativeSeparators(path)), access,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                         nullptr);
}

EntryIdentity identityOf(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file, &info))
        return {};
    const auto wide64 = [](DWORD high, DWORD low) {
        return quint64(high) << 32 | quint64(low);
    };
    const quint64 written =
        wide64(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime);
    return {quint64(info.dwVolumeSerialNumber), wide64(info.nFileIndexHigh, info.nFileIndexLow),
            qint64(wide64(info.nFileSizeHigh, info.nFileSizeLow)), qint64(written * 100)};
}

} // namespace

EntryIdentity entryIdentity(const QString &path)
{
    const HANDLE file = openEntry(path, FILE_READ_ATTRIBUTES);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    const EntryIdentity identity = identityOf(file);
    ::CloseHandle(file);
    return identity;
}

bool leadsTo(const QString &path, const EntryIdentity &file)
{
    // Without FILE_FLAG_OPEN_REPARSE_POINT the file a link leads to is opened.
    const HANDLE target =
        ::CreateFileW(wide(QDir::toNativeSeparators(path)), FILE_READ_ATTRIBUTES,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (target == INVALID_HANDLE_VALUE)
        return false;
    const bool same = identityOf(target).sameFile(file);
    ::CloseHandle(target);
    return same;
}

bool folderHoldsName(const QString &folder, const QString &name)
{
    // The search answers with the name as stored, whatever spelling found it.
    WIN32_FIND_DATAW data;
    const HANDLE find =
        ::FindFirstFileW(wide(QDir::toNativeSeparators(joinPath(folder, name))), &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    ::FindClose(find);
    return QString::fromWCharArray(data.cFileName) == name;
}

QString renameFile(const QString &from, const QString &to)
{
    // Without MOVEFILE_REPLACE_EXISTING an existing name is never replaced.
    return ::MoveFileExW(wide(QDir::toNativeSeparators(from)), wide(QDir::toNativeSeparators(to)),
                         0)
               ? QString()
               : lastError();
}

QString respellFile(const QString &from, const QString &to)
{
    // Windows renames a file to another spelling of its own name directly.
    return renameFile(from, to);
}

QString replaceFile(const QString &from, const QString &to, const EntryIdentity &source,
                    const EntryIdentity &replaced)
{
    // The file of the new name is opened, checked to be the very file the user agreed
    // to lose and deleted through that handle, so no other file can be hit; the rename
    // then replaces nothing.
    const HANDLE file = openEntry(to, DELETE | FILE_READ_ATTRIBUTES);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND && entryIdentity(from).sameFile(source))
            return renameFile(from, to); // gone already: nothing stands in the way
        return lastError();
    }
    if (identityOf(file) != replaced || !entryIdentity(from).sameFile(source)) {
        ::CloseHandle(file);
        return changedMeanwhile();
    }
    FILE_DISPOSITION_INFO dispose{TRUE};
    const bool deleted =
        ::SetFileInformationByHandle(file, FileDispositionInfo, &dispose, sizeof dispose) != 0;
    const QString error = deleted ? QString() : lastError();
    ::CloseHandle(file);
    if (!deleted)
        return error;
    return renameFile(from, to);
}

} // namespace vantaloop::platform
