// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/command_table.h"
#include "player/playback_controller.h"

#include <QStringList>

namespace vantaloop::testing {

// The show's commands as the main window's table runs them, over a session's playback
// controller; the exit command only writes down that it was asked.
struct ShowCommands {
    QStringList exits;
    CommandTable table;

    explicit ShowCommands(PlaybackController *playback)
        : table{
              {Command::Previous, calling(playback, &PlaybackController::stepPrevious)},
              {Command::Next, calling(playback, &PlaybackController::stepNext)},
              {Command::Play, calling(playback, &PlaybackController::playForward)},
              {Command::Pause, calling(playback, &PlaybackController::pausePlay)},
              {Command::Stop, calling(playback, &PlaybackController::stopPlay)},
              {Command::Back, calling(playback, &PlaybackController::playBackward)},
              {Command::Exit,
               [this] {
                   exits.append(QStringLiteral("exit"));
               }},
          }
    {
    }
    ShowCommands(const ShowCommands &) = delete;
    ShowCommands &operator=(const ShowCommands &) = delete;
};

} // namespace vantaloop::testing
