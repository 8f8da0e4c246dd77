// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "player/show_settings.h"

#include <QObject>
#include <QPersistentModelIndex>
#include <QString>
#include <QStringList>

namespace vantaloop {

class CommandTable;
class PlaybackController;
class SlideListModel;

// What a remote control (the desktop's media controls, a phone, a command-line tool)
// sees of the show and what it may ask of it. It asks through the same commands as the
// toolbar, so a remote Play is the Play button. It holds no bus: the desktop's service
// publishes it.
class RemoteControl : public QObject {
    Q_OBJECT

public:
    enum class Status { Stopped, Playing, Paused };

    // The slide a remote shows, the one whose picture is on screen (not a missing or
    // undecodable one the show passed over): number counts from 1, 0 when none is.
    struct Slide {
        int number = 0;
        int count = 0;
        QString path;
        bool operator==(const Slide &) const = default;
    };

    RemoteControl(SlideListModel *list, PlaybackController *playback, const ShowSettings *settings,
                  QObject *parent = nullptr);

    // The table the remote's requests run through; with none, they do nothing.
    void setCommands(const CommandTable *commands) { m_commands = commands; }

    Status status() const;
    Slide slide() const;
    // Play, pause and the steps can do something: there is a slide list to show.
    bool canControl() const;
    // The show's choices in effect, the command line's for this run included.
    const ShowChoices &choices() const { return m_settings->choices(); }

public slots:
    // Play while the show plays changes nothing; from a pause or a stop it is Play.
    void play();
    // Pause only a playing show.
    void pause();
    void playPause();
    void stop();
    void next();
    void previous();
    // Quit asks as Exit does; the user may still keep the program.
    void quit();
    void raise();
    // Paths to open as if named on the command line of a new start.
    void open(const QStringList &paths);

signals:
    void statusChanged(vantaloop::RemoteControl::Status status);
    void slideChanged(const vantaloop::RemoteControl::Slide &slide);
    void canControlChanged(bool can);
    void choicesChanged(const vantaloop::ShowChoices &choices);
    void raiseRequested();
    void openRequested(const QStringList &paths);

private:
    // Compares what a remote sees with what it saw last and tells what changed.
    void refresh();

    SlideListModel *m_list;
    PlaybackController *m_playback;
    const ShowSettings *m_settings;
    const CommandTable *m_commands = nullptr;
    // The entry on screen, kept in step as entries come and go in front of it.
    QPersistentModelIndex m_onScreen;
    Status m_status;
    Slide m_slide;
    bool m_canControl;
};

} // namespace vantaloop
