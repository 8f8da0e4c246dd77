// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace vantaloop::platform {

// Names in a message, one per line: at most a handful, each shortened in its middle
// when it is very long, then how many more there are. A message box stays on the
// screen and quick to read however many names a command collected.
QString messageList(const QStringList &names);

} // namespace vantaloop::platform
