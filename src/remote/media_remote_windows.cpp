// SPDX-License-Identifier: GPL-3.0-or-later
#include "remote/media_remote.h"

namespace vantaloop {

// Windows offers its media overlay only to packaged programs; the multimedia keys reach
// the show through the show keys instead.
std::unique_ptr<QObject> publishMediaRemote(RemoteControl * /*remote*/)
{
    return nullptr;
}

} // namespace vantaloop
