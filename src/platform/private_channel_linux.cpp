// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_names.h"
#include "platform/private_channel.h"

#include <QFileInfo>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantaloop::platform {

bool isPrivateChannel(const QString &path)
{
    struct stat folder {};
    // The check is made on the folder that holds the channel, not on the channel itself: it must
    // be a directory owned by the effective user, with permission bits exactly 0700.
    return ::stat(encodeFileName(QFileInfo(path).path()).constData(), &folder) == 0 &&
           S_ISDIR(folder.st_mode) && folder.st_uid == ::geteuid() &&
           (folder.st_mode & 0777) == 0700;
}

bool peerIsThisUser(qintptr descriptor)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    // SO_PEERCRED reports the peer's credentials from when it connected; a failed call or a short
    // answer counts as another user.
    return ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           size == sizeof peer && peer.uid == ::geteuid();
}

} // namespace vantaloop::platform
