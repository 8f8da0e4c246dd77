// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace vantaloop::platform {

// Renames the file from to the name to, in the same folder. Without replace, nothing
// that already holds the name (a file of any kind, hidden or not, or a folder) is ever
// replaced, also when it appears between a check and the rename: the file keeps its
// name and the reason comes back. With replace, the file holding the name is replaced
// in one step, so a failure loses neither file. Empty on success.
QString renameFile(const QString &from, const QString &to, bool replace);

// True when both paths lead to the same file (a name that differs only in letter case
// on a file system that ignores it, for one).
bool isSameFile(const QString &a, const QString &b);

} // namespace vantaloop::platform
