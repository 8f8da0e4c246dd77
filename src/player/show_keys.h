// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "player/command.h"
#include "player/playback_controller.h"

#include <QHash>
#include <QKeyCombination>
#include <QObject>
#include <QString>
#include <span>

namespace vantaloop::toolbar {

// Where a key was pressed: in any window of the program, in one of the two windows of a
// running show (the image window and the floating toolbar), or in the presenter view,
// where Esc closes the view rather than stopping the show.
enum class KeyPlace { Program, ShowWindow, PresenterView };

// The toolbar command a key gives. The multimedia keys work everywhere; Space, Esc,
// the arrows, Page Up and Down, C (the captions) and V (the presenter view) only in a
// show window, and all but Esc in the presenter view. Space and the play-pause key
// toggle as the twin buttons do: Pause while the show plays, Play otherwise.
// Command::None for every other key.
Command commandForShowKey(QKeyCombination key, KeyPlace place, PlayState state);

// Whether a key pressed in a show window (or the presenter view) drives the show (in
// some play state).
bool isShowWindowKey(QKeyCombination key, KeyPlace place = KeyPlace::ShowWindow);

// Whether holding the key down repeats its command: stepping does; Play, Pause and
// Stop do not, so a held Space does not flicker between Play and Pause.
bool showKeyRepeats(QKeyCombination key);

// The multimedia keys, which the program takes in all of its windows.
std::span<const Qt::Key> mediaKeys();

// The show-window keys of a command, for its button's tooltip ("Space",
// "Right, PgDown"); empty when it has none there.
QString showWindowKeysText(Command command, KeyPlace place = KeyPlace::ShowWindow);

// The keyboard's commands for the show: the multimedia keys as shortcuts of the whole
// program, and the show's keys pressed in a show window (the image window, the
// floating toolbar, the presenter view), which are taken there; each gives its command
// for the show's state. Other keys pass.
class ShowKeys : public QObject {
    Q_OBJECT

public:
    // program: the window whose shortcuts the multimedia keys become.
    ShowKeys(const PlaybackController *playback, QObject *program);

    // place: ShowWindow, or PresenterView.
    void watchShowWindow(QObject *window, KeyPlace place = KeyPlace::ShowWindow);

signals:
    void commandChosen(vantaloop::Command command);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const PlaybackController *m_playback;
    QHash<const QObject *, KeyPlace> m_places;
};

} // namespace vantaloop::toolbar
