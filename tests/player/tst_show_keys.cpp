// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/show_keys.h"

#include <QTest>

using namespace vantaloop;
using toolbar::KeyPlace;

// These declarations let Command and KeyPlace serve as test-data columns and as QFETCH targets
// below.
Q_DECLARE_METATYPE(vantaloop::Command)
Q_DECLARE_METATYPE(toolbar::KeyPlace)

class ShowKeysTest : public QObject {
    Q_OBJECT

private slots:
    // Each key's command in each play state: the toggling keys follow the state, the
    // others do not.
    void eachKeysCommand_data()
    {
        // One row per key and place; the commands column holds the expected command for each of
        // the four play states.
        QTest::addColumn<QKeyCombination>("key");
        QTest::addColumn<KeyPlace>("place");
        // In the play states 0 stopped, 1 forward, 2 paused, 3 backward.
        QTest::addColumn<QList<Command>>("commands");
        // Builds the four-entry list for a key whose command does not depend on the play state.
        const auto all = [](Command c) {
            return QList<Command>{c, c, c, c};
        };
        // Play from stopped or paused, Pause while playing forward or backward, in the column
        // order stopped, forward, paused, backward.
        const QList<Command> toggle{Command::Play, Command::Pause, Command::Play, Command::Pause};
        const QList<Command> none = all(Command::None);
        const auto window = KeyPlace::ShowWindow;
        const auto program = KeyPlace::Program;

        QTest::newRow("Space") << QKeyCombination(Qt::Key_Space) << window << toggle;
        QTest::newRow("Esc") << QKeyCombination(Qt::Key_Escape) << window << all(Command::Stop);
        QTest::newRow("Right") << QKeyCombination(Qt::Key_Right) << window << all(Command::Next);
        QTest::newRow("Page Down")
            << QKeyCombination(Qt::Key_PageDown) << window << all(Command::Next);
        QTest::newRow("Left") << QKeyCombination(Qt::Key_Left) << window << all(Command::Previous);
        QTest::newRow("Page Up") << QKeyCombination(Qt::Key_PageUp) << window
                                 << all(Command::Previous);
        // The keypad modifier alone does not stop a key from counting, unlike Shift, Ctrl or Alt
        // on the show-window keys further down.
        QTest::newRow("Page Up on the keypad")
            << QKeyCombination(Qt::KeypadModifier, Qt::Key_PageUp) << window
            << all(Command::Previous);
        QTest::newRow("media play")
            << QKeyCombination(Qt::Key_MediaPlay) << program << all(Command::Play);
        QTest::newRow("media pause")
            << QKeyCombination(Qt::Key_MediaPause) << program << all(Command::Pause);
        QTest::newRow("media play-pause")
            << QKeyCombination(Qt::Key_MediaTogglePlayPause) << program << toggle;
        QTest::newRow("media stop")
            << QKeyCombination(Qt::Key_MediaStop) << program << all(Command::Stop);
        QTest::newRow("media next")
            << QKeyCombination(Qt::Key_MediaNext) << program << all(Command::Next);
        QTest::newRow("media previous")
            << QKeyCombination(Qt::Key_MediaPrevious) << program << all(Command::Previous);
        QTest::newRow("media keys in a show window too")
            << QKeyCombination(Qt::Key_MediaStop) << window << all(Command::Stop);
        // Modifiers do not matter for media keys: Shift+MediaNext still steps, whereas Shift+Space
        // in a show window gives nothing.
        QTest::newRow("media keys with a modifier")
            << QKeyCombination(Qt::ShiftModifier, Qt::Key_MediaNext) << program
            << all(Command::Next);

        // The show-window keys belong to those windows: elsewhere they type, move and
        // press as usual.
        QTest::newRow("Space elsewhere") << QKeyCombination(Qt::Key_Space) << program << none;
        QTest::newRow("Right elsewhere") << QKeyCombination(Qt::Key_Right) << program << none;
        QTest::newRow("Esc elsewhere") << QKeyCombination(Qt::Key_Escape) << program << none;
        QTest::newRow("Shift+Space")
            << QKeyCombination(Qt::ShiftModifier, Qt::Key_Space) << window << none;
        QTest::newRow("Ctrl+Right")
            << QKeyCombination(Qt::ControlModifier, Qt::Key_Right) << window << none;
        QTest::newRow("Alt+Left") << QKeyCombination(Qt::AltModifier, Qt::Key_Left) << window
                                  << none;
        // Keys with no show meaning give None in every state, even in a show window.
        QTest::newRow("Return") << QKeyCombination(Qt::Key_Return) << window << none;
        QTest::newRow("Up") << QKeyCombination(Qt::Key_Up) << window << none;
        QTest::newRow("letter P") << QKeyCombination(Qt::Key_P) << window << none;

        // C turns the captions on and off in a show window, in every play state; a
        // Ctrl+C (copy) and a C typed elsewhere are not it.
        QTest::newRow("C in a show window")
            << QKeyCombination(Qt::Key_C) << window << all(Command::ToggleCaptions);
        QTest::newRow("C elsewhere") << QKeyCombination(Qt::Key_C) << program << none;
        QTest::newRow("Ctrl+C") << QKeyCombination(Qt::ControlModifier, Qt::Key_C) << window
                                << none;

        // V brings up the presenter view from a show window, in every play state; a
        // Ctrl+V (paste) and a V typed elsewhere are not it.
        QTest::newRow("V in a show window")
            << QKeyCombination(Qt::Key_V) << window << all(Command::PresenterView);
        QTest::newRow("V elsewhere") << QKeyCombination(Qt::Key_V) << program << none;
        QTest::newRow("Ctrl+V") << QKeyCombination(Qt::ControlModifier, Qt::Key_V) << window
                                << none;

        // The presenter view takes the show's keys, but Esc there closes the view and
        // leaves the show playing.
        const auto presenter = KeyPlace::PresenterView;
        // Among the presenter-view rows only Esc differs from the show window, giving None in each
        // state, while Space, Right, V and media stop act as they do in a show window.
        QTest::newRow("Esc in the presenter view")
            << QKeyCombination(Qt::Key_Escape) << presenter << none;
        QTest::newRow("Space in the presenter view")
            << QKeyCombination(Qt::Key_Space) << presenter << toggle;
        QTest::newRow("Right in the presenter view")
            << QKeyCombination(Qt::Key_Right) << presenter << all(Command::Next);
        QTest::newRow("V in the presenter view")
            << QKeyCombination(Qt::Key_V) << presenter << all(Command::PresenterView);
        QTest::newRow("media stop in the presenter view")
            << QKeyCombination(Qt::Key_MediaStop) << presenter << all(Command::Stop);
    }
    // Checks the command in all four play states, then, outside the Program place, that
    // isShowWindowKey holds exactly when the stopped-state command is not None; for example Esc in
    // the presenter view gives None, so it is not a show-window key there, while media stop in a
    // show window is. Program rows skip that second check.
    void eachKeysCommand()
    {
        QFETCH(QKeyCombination, key);
        QFETCH(KeyPlace, place);
        QFETCH(QList<Command>, commands);
        // Same order as the commands column, so states[i] pairs with commands.at(i).
        const PlayState states[] = {PlayState::Stopped, PlayState::Forward, PlayState::Paused,
                                    PlayState::Backward};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(toolbar::commandForShowKey(key, place, states[i]), commands.at(i));
        }
        if (place != KeyPlace::Program)
            QCOMPARE(toolbar::isShowWindowKey(key, place), commands.first() != Command::None);
    }

    // Held down, the stepping keys repeat; the others act once, so a held Space does
    // not flicker between Play and Pause.
    void onlySteppingRepeats_data()
    {
        // The key is stored as an int, and each row is named by its key code in hexadecimal.
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("repeats");
        // Stepping keys, the show-window ones and the media ones alike, repeat when held.
        for (int key : {Qt::Key_Right, Qt::Key_PageDown, Qt::Key_Left, Qt::Key_PageUp,
                        Qt::Key_MediaNext, Qt::Key_MediaPrevious})
            QTest::addRow("%x", key) << key << true;
        // Everything else acts once per press, including P, which has no command, and C, the
        // captions toggle.
        for (int key :
             {Qt::Key_Space, Qt::Key_Escape, Qt::Key_MediaTogglePlayPause, Qt::Key_MediaPlay,
              Qt::Key_MediaPause, Qt::Key_MediaStop, Qt::Key_P, Qt::Key_C})
            QTest::addRow("%x", key) << key << false;
    }
    void onlySteppingRepeats()
    {
        QFETCH(int, key);
        QFETCH(bool, repeats);
        // The int column is cast back to Qt::Key for the call.
        QCOMPARE(toolbar::showKeyRepeats(Qt::Key(key)), repeats);
    }

    void everyMediaKeyDrivesTheShowEverywhere()
    {
        // Exactly six media keys are listed, and each must give a command in the Program place
        // while playing forward, so no listed key is left without an action outside the show
        // windows.
        QCOMPARE(toolbar::mediaKeys().size(), std::size_t(6));
        for (const Qt::Key key : toolbar::mediaKeys()) {
            QVERIFY(toolbar::commandForShowKey(key, KeyPlace::Program, PlayState::Forward) !=
                    Command::None);
        }
    }

    // What the floating toolbar's tooltips name, and the presenter view's.
    void keysOfEachCommand_data()
    {
        // Expected tooltip text: key names joined by a comma and a space, in a fixed order and in
        // short form such as PgDown.
        QTest::addColumn<Command>("command");
        QTest::addColumn<KeyPlace>("place");
        QTest::addColumn<QString>("keys");
        const auto window = KeyPlace::ShowWindow;
        QTest::newRow("Play") << Command::Play << window << "Space";
        QTest::newRow("Pause") << Command::Pause << window << "Space";
        QTest::newRow("Stop") << Command::Stop << window << "Esc";
        QTest::newRow("Next") << Command::Next << window << "Right, PgDown";
        QTest::newRow("Previous") << Command::Previous << window << "Left, PgUp";
        // Commands without a show-window key give an empty string rather than a placeholder.
        QTest::newRow("Back") << Command::Back << window << "";
        QTest::newRow("Record") << Command::Record << window << "";
        QTest::newRow("none") << Command::None << window << "";
        const auto presenter = KeyPlace::PresenterView;
        // Stop has no key in the presenter view, matching the Esc row that gives None there; Pause
        // and Next keep the show window's keys.
        QTest::newRow("Stop in the presenter view: no key") << Command::Stop << presenter << "";
        QTest::newRow("Pause in the presenter view") << Command::Pause << presenter << "Space";
        QTest::newRow("Next in the presenter view")
            << Command::Next << presenter << "Right, PgDown";
    }
    void keysOfEachCommand()
    {
        QFETCH(Command, command);
        QFETCH(KeyPlace, place);
        QFETCH(QString, keys);
        // The text depends on the place as well as the command, so the same Stop gives Esc in a
        // show window and nothing in the presenter view.
        QCOMPARE(toolbar::showWindowKeysText(command, place), keys);
    }
};

// The functions under test are called directly with no widgets, so a GUI-less test main is enough.
QTEST_GUILESS_MAIN(ShowKeysTest)
#include "tst_show_keys.moc"
