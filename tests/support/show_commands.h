// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "player/command_table.h"

#include <QStringList>

namespace vantaloop::testing {

// The show's commands as the main window's table runs them, over a session's playback
// controller; the exit command only writes down that it was asked.
struct ShowCommands {
    QStringList exits;
    CommandTable table;

    explicit ShowCommands(PlaybackController *playback)
        : table{{Command::Exit, [this] {
                     exits.append(QStringLiteral("exit"));
                 }}}
    {
        table.add(showCommandTable(playback));
    }
    ShowCommands(const ShowCommands &) = delete;
    ShowCommands &operator=(const ShowCommands &) = delete;
};

} // namespace vantaloop::testing
