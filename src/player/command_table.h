// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "player/command.h"
#include "player/playback_controller.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <utility>

namespace vantaloop {

// What each command runs: menus, toolbars, keys and the popup menu name commands, and
// this table, filled in one place, says what each does.
class CommandTable {
public:
    using Action = std::function<void()>;

    CommandTable() = default;
    CommandTable(std::initializer_list<std::pair<const Command, Action>> entries)
        : m_actions(entries)
    {
    }

    // Runs what command stands for; a command the table does not hold does nothing.
    void run(Command command) const
    {
        if (const auto found = m_actions.find(command); found != m_actions.end())
            found->second();
    }
    bool holds(Command command) const { return m_actions.contains(command); }
    // Takes more's entries for the commands this table does not hold yet.
    void add(const CommandTable &more)
    {
        m_actions.insert(more.m_actions.cbegin(), more.m_actions.cend());
    }

private:
    std::map<Command, Action> m_actions;
};

// A table entry's action: calls method on object with args.
template <typename T, typename Method, typename... Args>
CommandTable::Action calling(T *object, Method method, Args... args)
{
    return [object, method, args...] {
        (object->*method)(args...);
    };
}

// The show's six commands over playback, as the main window runs them and whatever else
// drives the show.
inline CommandTable showCommandTable(PlaybackController *playback)
{
    return {
        {Command::Previous, calling(playback, &PlaybackController::stepPrevious)},
        {Command::Next, calling(playback, &PlaybackController::stepNext)},
        {Command::Play, calling(playback, &PlaybackController::playForward)},
        {Command::Pause, calling(playback, &PlaybackController::pausePlay)},
        {Command::Stop, calling(playback, &PlaybackController::stopPlay)},
        {Command::Back, calling(playback, &PlaybackController::playBackward)},
    };
}

} // namespace vantaloop
