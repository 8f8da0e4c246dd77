// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <windows.h>

namespace vantaloop::platform {

// A path as the wide-character calls of Windows take it.
inline const wchar_t *wide(const QString &path)
{
    return reinterpret_cast<const wchar_t *>(path.utf16());
}

// The system's words for the last failed call.
inline QString lastError()
{
    wchar_t *text = nullptr;
    ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                         FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, ::GetLastError(), 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    const QString message = QString::fromWCharArray(text).trimmed();
    ::LocalFree(text);
    return message;
}

} // namespace vantaloop::platform
