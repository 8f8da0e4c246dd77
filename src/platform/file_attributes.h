// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace vantaloop::platform {

// Gives the file at path exactly the attributes in mask (read-only, hidden, system,
// archive: FileAttribute bits); the others are cleared. Empty on success, otherwise
// why not.
//
// Linux: read-only is the write permission (set: no one may write; cleared: the owner
// may write again), and all four are stored in user.DOSATTRIB, the form Samba and Wine
// read, written before the permissions so an ordinary user can set read-only. A file
// system that keeps no extended attributes can still take a mask of read-only alone.
// A symbolic link has no attributes of its own: it is refused, never followed.
// Windows: the entry's own attributes (a link's, never those of what it leads to).
QString setFileAttributes(const QString &path, unsigned mask);

// The attributes the file has now; on Linux read-only also where Samba keeps it in
// user.DOSATTRIB alone, the permissions untouched.
unsigned fileAttributes(const QString &path);

} // namespace vantaloop::platform
