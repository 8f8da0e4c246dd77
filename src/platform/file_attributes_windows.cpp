// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_attributes.h"
#include "platform/file_probe.h"

#include <QDir>
#include <windows.h>

namespace vantaloop::platform {

namespace {

const wchar_t *wide(const QString &path)
{
    return reinterpret_cast<const wchar_t *>(path.utf16());
}

QString lastError()
{
    wchar_t *text = nullptr;
    ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                         FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, ::GetLastError(), 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    const QString message = QString::fromWCharArray(text).trimmed();
    ::LocalFree(text);
    return message;
}

constexpr unsigned known = ReadOnlyAttribute | HiddenAttribute | SystemAttribute | ArchiveAttribute;

} // namespace

QString setFileAttributes(const QString &path, unsigned mask)
{
    // FILE_ATTRIBUTE_NORMAL stands for "none" and must be given alone.
    const DWORD attributes = (mask & known) ? DWORD(mask & known) : FILE_ATTRIBUTE_NORMAL;
    return ::SetFileAttributesW(wide(QDir::toNativeSeparators(path)), attributes) ? QString()
                                                                                  : lastError();
}

unsigned fileAttributes(const QString &path)
{
    const DWORD attributes = ::GetFileAttributesW(wide(QDir::toNativeSeparators(path)));
    return attributes == INVALID_FILE_ATTRIBUTES ? 0u : unsigned(attributes) & known;
}

} // namespace vantaloop::platform
