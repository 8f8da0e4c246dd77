// SPDX-License-Identifier: GPL-3.0-or-later
#include "remote/remote_control.h"

#include "player/command_table.h"
#include "player/playback_controller.h"
#include "slides/slide_list_model.h"

namespace vantaloop {

namespace {

// Every request from a remote passes through here, so a request made before setCommands is called
// is dropped without effect.
void run(const CommandTable *commands, Command command)
{
    if (commands)
        commands->run(command);
}

} // namespace

// The last three members start from the current state, so a later refresh signals only real
// changes. This relies on m_list, m_playback and m_onScreen being declared, and so initialized,
// before them; m_onScreen starts invalid, so the first slide has number 0.
RemoteControl::RemoteControl(SlideListModel *list, PlaybackController *playback,
                             const ShowSettings *settings, QObject *parent)
    : QObject(parent)
    , m_list(list)
    , m_playback(playback)
    , m_settings(settings)
    , m_status(status())
    , m_slide(slide())
    , m_canControl(canControl())
{
    connect(playback, &PlaybackController::playStateChanged, this, &RemoteControl::refresh);
    // The row is kept as a persistent index, so inserting or removing entries in front of it
    // shifts its row instead of pointing at a different slide.
    connect(playback, &PlaybackController::slideOnScreen, this, [this](int index) {
        m_onScreen = m_list->index(index);
        refresh();
    });
    // No slide is current once the show stops: its window is hidden.
    connect(playback, &PlaybackController::currentIndexChanged, this, [this](int index) {
        if (index < 0)
            m_onScreen = QPersistentModelIndex();
        refresh();
    });
    // The list's size is part of what a remote shows, and an empty list cannot play.
    for (const auto signal : {&SlideListModel::rowsInserted, &SlideListModel::rowsRemoved})
        connect(list, signal, this, &RemoteControl::refresh);
    // A reset invalidates the persistent index, so after a refresh the slide number reads 0 until
    // the next slide reaches the screen.
    connect(list, &SlideListModel::modelReset, this, &RemoteControl::refresh);
    connect(settings, &ShowSettings::choicesChanged, this, &RemoteControl::choicesChanged);
}

RemoteControl::Status RemoteControl::status() const
{
    // Both directions of play count as Playing. Stopped breaks out of the switch, so any value not
    // listed also reports Stopped.
    switch (m_playback->playState()) {
    case PlayState::Forward:
    case PlayState::Backward:
        return Status::Playing;
    case PlayState::Paused:
        return Status::Paused;
    case PlayState::Stopped:
        break;
    }
    return Status::Stopped;
}

RemoteControl::Slide RemoteControl::slide() const
{
    Slide slide;
    slide.count = m_list->count();
    // For example, the entry at row 2 of a ten-slide list gives number 3 and count 10.
    if (m_onScreen.isValid()) {
        slide.number = m_onScreen.row() + 1;
        slide.path = m_list->path(m_onScreen.row());
    }
    return slide;
}

bool RemoteControl::canControl() const
{
    return m_list->count() > 0;
}

void RemoteControl::play()
{
    if (status() != Status::Playing)
        run(m_commands, Command::Play);
}

void RemoteControl::pause()
{
    if (status() == Status::Playing)
        run(m_commands, Command::Pause);
}

void RemoteControl::playPause()
{
    // From a pause or a stop this sends Play, and only a playing show gets Pause.
    run(m_commands, status() == Status::Playing ? Command::Pause : Command::Play);
}

void RemoteControl::stop()
{
    run(m_commands, Command::Stop);
}

void RemoteControl::next()
{
    run(m_commands, Command::Next);
}

void RemoteControl::previous()
{
    run(m_commands, Command::Previous);
}

void RemoteControl::quit()
{
    run(m_commands, Command::Exit);
}

void RemoteControl::raise()
{
    emit raiseRequested();
}

void RemoteControl::open(const QStringList &paths)
{
    if (!paths.isEmpty())
        emit openRequested(paths);
}

// Each of the three values is compared and signalled on its own. For example, emptying a stopped
// five-slide list emits slideChanged with count 0, then canControlChanged(false). A signal that
// changes nothing emits nothing.
void RemoteControl::refresh()
{
    if (const Status now = status(); now != m_status) {
        m_status = now;
        emit statusChanged(now);
    }
    if (const Slide now = slide(); now != m_slide) {
        m_slide = now;
        emit slideChanged(now);
    }
    if (const bool now = canControl(); now != m_canControl) {
        m_canControl = now;
        emit canControlChanged(now);
    }
}

} // namespace vantaloop
