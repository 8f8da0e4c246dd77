// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

namespace vantaloop::platform {

// True when no other user can have made or reach the local channel at path, so that
// what is said on it stays between two programs of this user. Linux: its folder is
// this user's own, with mode 0700 (in a folder others may write, another user could
// have put a channel there first and would receive what is handed over). Windows: a
// pipe has no folder, and its access list admits this user alone.
bool isPrivateChannel(const QString &path);

// True when the program at the other end of the connected local socket (a socket's or
// a pipe's descriptor) runs as this user; false when it does not or the system cannot
// tell.
bool peerIsThisUser(qintptr descriptor);

} // namespace vantaloop::platform
