// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace vantaloop::platform {

// File attribute bits as the Windows world stores them (and Samba/Wine read from user.DOSATTRIB).
enum FileAttribute : unsigned {
    ReadOnlyAttribute = 0x01,
    HiddenAttribute = 0x02,
    SystemAttribute = 0x04,
    ArchiveAttribute = 0x20,
};

// True when the file is hidden or system: a name that starts with "." or carries
// the hidden or system attribute.
bool isHiddenOrSystem(const QString &path);

// True when path names an ordinary file: it exists, is not a folder, and is neither
// hidden nor system. This is the test a slide must pass to be shown.
bool isOrdinaryFile(const QString &path);

// What tells a file changed: its size and the time it was last written. size is -1
// when the file does not exist.
struct FileStamp {
    qint64 size = -1;
    qint64 modifiedNs = 0;
    bool exists() const { return size >= 0; }
    bool operator==(const FileStamp &) const = default;
};
FileStamp fileStamp(const QString &path);

// When the file last came to be as it is at path, in nanoseconds since 1970: written,
// renamed or linked there (Linux: its status change), created or written (Windows);
// 0 when it does not exist.
qint64 arrivedNs(const QString &path);

// How many names the file at path has (links followed); 0 when it does not exist.
int hardLinkCount(const QString &path);

} // namespace vantaloop::platform
