// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_rename.h"
#include "platform/windows_calls.h"

#include <QDir>

namespace vantaloop::platform {

QString renameFile(const QString &from, const QString &to, bool replace)
{
    const QString source = QDir::toNativeSeparators(from);
    const QString target = QDir::toNativeSeparators(to);
    // Without MOVEFILE_REPLACE_EXISTING an existing name is never replaced.
    const DWORD flags = replace ? MOVEFILE_REPLACE_EXISTING : 0;
    return ::MoveFileExW(wide(source), wide(target), flags) ? QString() : lastError();
}

bool isSameFile(const QString &a, const QString &b)
{
    const auto identity = [](const QString &path, BY_HANDLE_FILE_INFORMATION *info) {
        const HANDLE file =
            ::CreateFileW(wide(QDir::toNativeSeparators(path)), 0,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        const bool known = ::GetFileInformationByHandle(file, info) != 0;
        ::CloseHandle(file);
        return known;
    };
    BY_HANDLE_FILE_INFORMATION first{};
    BY_HANDLE_FILE_INFORMATION second{};
    return identity(a, &first) && identity(b, &second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh &&
           first.nFileIndexLow == second.nFileIndexLow;
}

} // namespace vantaloop::platform
