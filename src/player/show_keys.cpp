// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/show_keys.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QStringList>
#include <array>
#include <iterator>

namespace vantaloop::toolbar {

namespace {

// Play or Pause, whichever the show's state calls for.
constexpr Command Toggle = Command::None;

// One key and the command it gives. The tables are searched in order, and the first matching key
// wins.
struct KeyRoute {
    Qt::Key key;
    Command command; // Toggle for the keys that switch between Play and Pause
};

// These keys are matched by key alone, with any modifiers, and in every KeyPlace.
constexpr KeyRoute mediaRoutes[] = {
    {Qt::Key_MediaPlay, Command::Play},     {Qt::Key_MediaPause, Command::Pause},
    {Qt::Key_MediaTogglePlayPause, Toggle}, {Qt::Key_MediaStop, Command::Stop},
    {Qt::Key_MediaNext, Command::Next},     {Qt::Key_MediaPrevious, Command::Previous},
};

// Built at compile time from mediaRoutes, so mediaKeys lists the same six keys in the same order.
constexpr auto media = [] {
    std::array<Qt::Key, std::size(mediaRoutes)> keys{};
    for (std::size_t i = 0; i < keys.size(); ++i)
        keys[i] = mediaRoutes[i].key;
    return keys;
}();

// In the order the tooltips name them.
constexpr KeyRoute windowRoutes[] = {
    {Qt::Key_Space, Toggle},
    {Qt::Key_Escape, Command::Stop},
    {Qt::Key_Right, Command::Next},
    {Qt::Key_PageDown, Command::Next},
    {Qt::Key_Left, Command::Previous},
    {Qt::Key_PageUp, Command::Previous},
    {Qt::Key_C, Command::ToggleCaptions},
    {Qt::Key_V, Command::PresenterView},
};

// Only Toggle depends on the state. With Forward or Backward it gives Pause; with Stopped or any
// other state it gives Play. Other commands pass through unchanged.
Command resolve(Command command, PlayState state)
{
    if (command != Toggle)
        return command;
    const bool playing = state == PlayState::Forward || state == PlayState::Backward;
    return playing ? Command::Pause : Command::Play;
}

// The show-window keys take no modifier but the keypad's (Page Up on the keypad).
bool plain(QKeyCombination key)
{
    // For example, Right alone or Right with the keypad modifier passes, while Shift+Right or
    // Ctrl+Right does not.
    return (key.keyboardModifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

Command commandForShowKey(QKeyCombination key, KeyPlace place, PlayState state)
{
    for (const KeyRoute &route : mediaRoutes) {
        if (route.key == key.key())
            return resolve(route.command, state);
    }
    // Outside the show windows only the media keys above act. A modified key is refused before the
    // window table is searched.
    if (place == KeyPlace::Program || !plain(key))
        return Command::None;
    // Esc leaves the presenter view, as it leaves other windows; the show goes on.
    if (place == KeyPlace::PresenterView && key.key() == Qt::Key_Escape)
        return Command::None;
    for (const KeyRoute &route : windowRoutes) {
        if (route.key == key.key())
            return resolve(route.command, state);
    }
    return Command::None;
}

bool isShowWindowKey(QKeyCombination key, KeyPlace place)
{
    // Toggle never resolves to None and no table entry is None, so the state passed here does not
    // change the answer.
    return commandForShowKey(key, place, PlayState::Stopped) != Command::None;
}

bool showKeyRepeats(QKeyCombination key)
{
    // Right resolves to Next and repeats; Space resolves to Play and does not; Esc gives Stop and
    // does not.
    const Command command = commandForShowKey(key, KeyPlace::ShowWindow, PlayState::Stopped);
    return command == Command::Next || command == Command::Previous;
}

std::span<const Qt::Key> mediaKeys()
{
    // The span views the static array, so it stays valid for the whole run.
    return media;
}

QString showWindowKeysText(Command command, KeyPlace place)
{
    if (command == Command::None)
        return {};
    QStringList names;
    // Play and Pause both list Space, the Toggle key. Stop in the presenter view gets an empty
    // text, because Esc is refused there. Next gives "Right, PgDown" in the platform's native
    // names.
    for (const KeyRoute &route : windowRoutes) {
        const bool toggles =
            route.command == Toggle && (command == Command::Play || command == Command::Pause);
        if ((route.command == command || toggles) && isShowWindowKey(route.key, place))
            names.append(QKeySequence(route.key).toString(QKeySequence::NativeText));
    }
    return names.join(QStringLiteral(", "));
}

ShowKeys::ShowKeys(const PlaybackController *playback, QObject *program)
    : QObject(program)
    , m_playback(playback)
{
    // Each media key becomes an application-wide shortcut owned by program. Only Next and Previous
    // auto-repeat.
    for (const Qt::Key key : mediaKeys()) {
        auto *media = new QShortcut(QKeySequence(key), program);
        media->setContext(Qt::ApplicationShortcut);
        media->setAutoRepeat(showKeyRepeats(key));
        connect(media, &QShortcut::activated, this, [this, key] {
            // The play state is read when the shortcut fires, so the toggle key follows the show
            // as it is then.
            emit commandChosen(commandForShowKey(key, KeyPlace::Program, m_playback->playState()));
        });
    }
}

void ShowKeys::watchShowWindow(QObject *window, KeyPlace place)
{
    // The entry is dropped when the window is destroyed, so a later object at the same address
    // does not inherit its place.
    m_places.insert(window, place);
    connect(window, &QObject::destroyed, this, [this, window] { m_places.remove(window); });
    window->installEventFilter(this);
}

bool ShowKeys::eventFilter(QObject *watched, QEvent *event)
{
    // Keys a focused toolbar button takes itself (Space presses it, the arrows move
    // between buttons) do not come this far.
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *press = static_cast<QKeyEvent *>(event);
    const QKeyCombination key = press->keyCombination();
    // A watched object with no entry counts as a show window.
    const KeyPlace place = m_places.value(watched, KeyPlace::ShowWindow);
    if (!isShowWindowKey(key, place))
        return QObject::eventFilter(watched, event);
    // A held key whose command does not repeat emits nothing on its repeats. The key is still
    // consumed, so it never reaches the window.
    if (!press->isAutoRepeat() || showKeyRepeats(key))
        emit commandChosen(commandForShowKey(key, place, m_playback->playState()));
    return true;
}

} // namespace vantaloop::toolbar
