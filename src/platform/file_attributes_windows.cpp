// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_attributes.h"
#include "platform/file_probe.h"
#include "platform/windows_calls.h"

#include <QDir>

namespace vantaloop::platform {

namespace {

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
