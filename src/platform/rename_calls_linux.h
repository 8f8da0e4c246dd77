// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <functional>

namespace vantaloop::platform {

// The system calls that the renames make. A hook sees each just before it runs, with
// the encoded paths, so a test can change the folder at that moment or stand for a
// file system that lacks a call: a non-zero return is taken as the call's errno and
// the call is not made.
enum class RenameCall {
    NoReplace, // renameat2(RENAME_NOREPLACE)
    Exchange,  // renameat2(RENAME_EXCHANGE)
    Link,      // link(2)
    Replace,   // rename(2)
};
using RenameCallHook =
    std::function<int(RenameCall call, const QByteArray &from, const QByteArray &to)>;

// Sets the hook (an empty one lets every call through) and returns the one before.
RenameCallHook setRenameCallHook(RenameCallHook hook);

} // namespace vantaloop::platform
