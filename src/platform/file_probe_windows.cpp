// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_probe.h"

#include <algorithm>
#include <windows.h>

namespace vantaloop::platform {

namespace {

DWORD attributesOf(const QString &path)
{
    // QString's UTF-16 buffer goes to the wide call as it is, with the separators unchanged. On
    // failure the call gives INVALID_FILE_ATTRIBUTES.
    return ::GetFileAttributesW(reinterpret_cast<const wchar_t *>(path.utf16()));
}

} // namespace

bool isHiddenOrSystem(const QString &path)
{
    const DWORD attributes = attributesOf(path);
    // A path whose attributes cannot be read counts as not hidden.
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
}

bool isOrdinaryFile(const QString &path)
{
    const DWORD attributes = attributesOf(path);
    // Any entry that is not a folder counts as a file here. Hidden or system entries and
    // unreadable paths give false.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
           (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) == 0;
}

FileStamp fileStamp(const QString &path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(reinterpret_cast<const wchar_t *>(path.utf16()),
                                GetFileExInfoStandard, &data))
        return {};
    // The two 32-bit halves are joined into one value: high 1 and low 0 give 4294967296.
    const auto size = qint64(quint64(data.nFileSizeHigh) << 32 | data.nFileSizeLow);
    const auto written = qint64(quint64(data.ftLastWriteTime.dwHighDateTime) << 32 |
                                data.ftLastWriteTime.dwLowDateTime);
    // The write time is still counted from 1601. Only its 100 ns ticks become nanoseconds, so 3
    // ticks give 300.
    return {size, written * 100};
}

qint64 arrivedNs(const QString &path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(reinterpret_cast<const wchar_t *>(path.utf16()),
                                GetFileExInfoStandard, &data))
        return 0;
    // This joins a FILETIME's two halves into one count of 100 ns ticks.
    const auto ticks = [](FILETIME time) {
        return qint64(quint64(time.dwHighDateTime) << 32 | time.dwLowDateTime);
    };
    // FILETIME counts 100 ns from 1601.
    constexpr qint64 From1601To1970 = 116'444'736'000'000'000;
    // The later of creation and last write counts as arrival, so a file whose write time is older
    // than its creation arrives when it was created. The 1601 offset is subtracted before scaling,
    // so 116444736000000001 ticks give 100 ns after 1970.
    return (std::max(ticks(data.ftCreationTime), ticks(data.ftLastWriteTime)) - From1601To1970) *
           100;
}

int hardLinkCount(const QString &path)
{
    // Access 0 asks only for metadata. FILE_FLAG_BACKUP_SEMANTICS lets a folder be opened too, and
    // the sharing flags leave other users of the file undisturbed.
    const HANDLE file = ::CreateFileW(reinterpret_cast<const wchar_t *>(path.utf16()), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = ::GetFileInformationByHandle(file, &info) != 0;
    ::CloseHandle(file);
    // The result is 0 when the file could not be opened or its information could not be read. In
    // both cases the handle has already been closed.
    return known ? int(info.nNumberOfLinks) : 0;
}

} // namespace vantaloop::platform
