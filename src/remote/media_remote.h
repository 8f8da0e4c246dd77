// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <memory>

namespace vantaloop {

class RemoteControl;

// Lets the desktop's media controls drive the show through remote, for as long as the
// returned object lives: an MPRIS 2 player on the session bus on Linux. Windows has no
// such service here (null); the show keys still take its media keys.
std::unique_ptr<QObject> publishMediaRemote(RemoteControl *remote);

} // namespace vantaloop
