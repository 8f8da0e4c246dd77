// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/session.h"
#include "player/show_settings.h"
#include "player/show_settings_dialog.h"
#include "support/fake_services.h"
#include "support/layout_check.h"
#include "support/ordinary_user.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace vantaloop;

namespace {

// A settings file of the user's, read afresh as at the next start of the program.
struct SettingsFile {
    // Declared before path so that the folder exists when path is built from it; each test gets
    // its own empty folder, removed with the struct, so no file exists until something writes one.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Vantaloop.conf"));

    // A separate QSettings object on the same path reads the file the way a later run would, not
    // through the store the test wrote with.
    ShowChoices readAtNextStart() const
    {
        QSettings store(path, QSettings::IniFormat);
        return ShowSettings(&store).choices();
    }
    QStringList keys() const { return QSettings(path, QSettings::IniFormat).allKeys(); }
};

// Fields run shuffle, atEnd, captions, transition, transitionMs, screen, watch, as the flipped
// value in dialogOkAndCancel spells out; screen is left at its default and 1200 ms lies between
// the 99 and 2001 that the unreadable rows reject.
const ShowChoices allOn{true, AtEnd::Stop, true, TransitionStyle::ThroughBlack, 1200, {}, true};

} // namespace

// Lets QTest::addColumn and QFETCH carry whole ShowChoices values in the dialog's data rows.
Q_DECLARE_METATYPE(vantaloop::ShowChoices)

class ShowSettingsTest : public QObject {
    Q_OBJECT

private slots:
    void theDefaultsAreTheShowAsItWas()
    {
        // Nothing has been written yet, so this reads a file that does not exist.
        SettingsFile file;
        QCOMPARE(file.readAtNextStart(), ShowChoices{});
        const ShowChoices defaults;
        QVERIFY(!defaults.shuffle);
        QCOMPARE(defaults.atEnd, AtEnd::Restart);
        QVERIFY(!defaults.captions);
        // With a null store ShowSettings still answers with the defaults; dialogByKeyboard relies
        // on this to run without a file.
        QCOMPARE(ShowSettings(nullptr).choices(), defaults);
    }

    // The user's choices come back at the next start; the captions key is a choice too.
    void theUsersChoicesAreKept()
    {
        SettingsFile file;
        {
            QSettings store(file.path, QSettings::IniFormat);
            ShowSettings settings(&store);
            // Counts choicesChanged emissions, to show that only a real change is announced.
            QSignalSpy changed(&settings, &ShowSettings::choicesChanged);
            settings.choose(allOn);
            QCOMPARE(settings.choices(), allOn);
            QCOMPARE(changed.size(), 1);
            // Choosing the same choices again emits nothing, so the count stays at 1.
            settings.choose(allOn);
            QCOMPARE(changed.size(), 1);
        }
        // The store and settings above are gone by now, so the file holds what was written through
        // them.
        QCOMPARE(file.readAtNextStart(), allOn);
        {
            QSettings store(file.path, QSettings::IniFormat);
            ShowSettings settings(&store);
            // Flips only captions and keeps the flip, which gives allOn with captions false.
            settings.toggleCaptions();
        }
        QCOMPARE(
            file.readAtNextStart(),
            (ShowChoices{true, AtEnd::Stop, false, TransitionStyle::ThroughBlack, 1200, {}, true}));
    }

    // The command line's choices hold for the run and are not kept; choosing another
    // setting in the dialog afterwards does not keep them either.
    void theCommandLinesChoicesAreForOneRun()
    {
        SettingsFile file;
        QSettings store(file.path, QSettings::IniFormat);
        ShowSettings settings(&store);
        // Override fields follow ShowChoices' order; an unset field (nullopt or {}) leaves that
        // choice alone, so captions and transition stay as they were.
        settings.overrideForRun({true, AtEnd::Stop, std::nullopt, {}});
        QCOMPARE(settings.choices(), (ShowChoices{true, AtEnd::Stop, false, {}}));
        // An override writes nothing to the file.
        QCOMPARE(file.readAtNextStart(), ShowChoices{});
        ShowChoices choices = settings.choices();
        choices.captions = true;
        // Only the captions change is kept: the file afterwards holds captions on but still the
        // stored shuffle and atEnd, not the run's overrides.
        settings.choose(choices);
        QCOMPARE(settings.choices(), (ShowChoices{true, AtEnd::Stop, true}));
        QCOMPARE(file.readAtNextStart(), (ShowChoices{false, AtEnd::Restart, true}));
        // Unset, a choice stays as it was.
        settings.overrideForRun({});
        QCOMPARE(settings.choices(), (ShowChoices{true, AtEnd::Stop, true}));
        // Here only transition and transitionMs are set, to Crossfade and 300 ms; the earlier
        // shuffle and Stop overrides remain.
        settings.overrideForRun({{}, {}, {}, TransitionStyle::Crossfade, 300});
        QCOMPARE(settings.choices(),
                 (ShowChoices{true, AtEnd::Stop, true, TransitionStyle::Crossfade, 300}));
        QCOMPARE(file.readAtNextStart(), (ShowChoices{false, AtEnd::Restart, true}));
    }

    // What the program cannot read in the file stands for the default, and is
    // replaced only when the user chooses again.
    void unreadableValuesAreTheDefaults_data()
    {
        // Each row writes one key with a value that ShowSettings cannot read.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("shuffle: maybe") << "Show/shuffle"
                                        << "maybe";
        QTest::newRow("shuffle: empty") << "Show/shuffle"
                                        << "";
        QTest::newRow("end: sideways") << "Show/atEnd"
                                       << "sideways";
        // Names are matched by case: "stop" is read (see endOfListNames) but "STOP" is not.
        QTest::newRow("end: Stop in capitals") << "Show/atEnd"
                                               << "STOP";
        QTest::newRow("captions: 2") << "Show/captions"
                                     << "2";
        QTest::newRow("transition: wipe") << "Show/transition"
                                          << "wipe";
        QTest::newRow("transition: Crossfade in capitals") << "Show/transition"
                                                           << "Crossfade";
        // 99 and 2001 lie just outside the accepted range, so both fall back to the default.
        QTest::newRow("transition time: too short") << "Show/transitionMs"
                                                    << "99";
        QTest::newRow("transition time: too long") << "Show/transitionMs"
                                                   << "2001";
        // The time is whole milliseconds, so a fraction is not read.
        QTest::newRow("transition time: in seconds") << "Show/transitionMs"
                                                     << "0.5";
        QTest::newRow("watch: yes") << "Show/watch"
                                    << "yes";
    }
    void unreadableValuesAreTheDefaults()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        SettingsFile file;
        // The temporary QSettings writes the value when it is destroyed at the end of this
        // statement.
        QSettings(file.path, QSettings::IniFormat).setValue(key, value);
        QCOMPARE(file.readAtNextStart(), ShowChoices{});
        // Reading does not rewrite the file: the unreadable value stays until the user chooses
        // again.
        QCOMPARE(QSettings(file.path, QSettings::IniFormat).value(key).toString(), value);
    }

    void endOfListNames()
    {
        QCOMPARE(atEndFromName(QStringLiteral("restart")), AtEnd::Restart);
        QCOMPARE(atEndFromName(QStringLiteral("stop")), AtEnd::Stop);
        // An empty name gives std::nullopt rather than a default.
        QCOMPARE(atEndFromName(QString()), std::nullopt);
        // Every AtEnd value survives the round trip through its name and back.
        for (const AtEnd atEnd : {AtEnd::Restart, AtEnd::Stop})
            QCOMPARE(atEndFromName(atEndName(atEnd)), atEnd);
    }

    // The session's playback follows the choices; the show time, the view size and the
    // other settings of the setup window are never written to the settings file.
    void theSessionFollowsAndKeepsOnlyTheShowsChoices()
    {
        testing::FakeServices fakes;
        QTemporaryDir dir;
        // The session takes its settings store from the fake services, which is why the keys are
        // later checked on fakes.settings.
        Session session(fakes.services(), dir.path());
        QVERIFY(!session.playback().shuffle());
        // A choice made through the session's ShowSettings reaches playback at once.
        session.showSettings().choose(allOn);
        QVERIFY(session.playback().shuffle());
        QCOMPARE(session.playback().atEnd(), AtEnd::Stop);
        QCOMPARE(session.playback().transition(), TransitionStyle::ThroughBlack);
        // The timer text, display time and slider value are playback state, not show choices; the
        // key list below proves none of them is written.
        session.playback().setTimerText(QStringLiteral("9"));
        session.playback().applyDisplayTime();
        session.playback().takeTimeFromSlider(4);
        // An override reaches playback the same way a kept choice does.
        session.showSettings().overrideForRun({false, AtEnd::Restart, false, {}});
        QVERIFY(!session.playback().shuffle());
        QCOMPARE(session.playback().atEnd(), AtEnd::Restart);
        // Flushes pending writes before the keys are listed.
        fakes.settings.sync();
        // Exactly six keys, all under Show; no key for screen appears.
        QCOMPARE(fakes.settings.allKeys(),
                 (QStringList{"Show/atEnd", "Show/captions", "Show/shuffle", "Show/transition",
                              "Show/transitionMs", "Show/watch"}));
    }

    // Where the desktop asks for less motion, slides change at once whatever is chosen;
    // the wish is asked again whenever the choices change.
    void theDesktopsWishForLessMotionTurnsTransitionsOff()
    {
        testing::FakeServices fakes;
        bool lessMotion = true;
        SessionServices services = fakes.services();
        // The lambda captures lessMotion by reference, so the test can change the desktop's answer
        // later without rebuilding the session.
        services.reducesMotion = [&lessMotion] {
            return lessMotion;
        };
        QTemporaryDir dir;
        Session session(services, dir.path());
        session.showSettings().choose(allOn);
        // Playback uses None while the stored choice keeps ThroughBlack, as the next line checks.
        QCOMPARE(session.playback().transition(), TransitionStyle::None);
        QCOMPARE(session.showSettings().choices().transition, TransitionStyle::ThroughBlack);
        lessMotion = false;
        // Changing lessMotion alone does nothing; this override changes the choices, so the wish
        // is asked again and Crossfade takes effect.
        session.showSettings().overrideForRun({{}, {}, {}, TransitionStyle::Crossfade});
        QCOMPARE(session.playback().transition(), TransitionStyle::Crossfade);
    }

    // The dialog shows the choices in effect; OK makes the ones shown the user's,
    // Cancel leaves everything as it was.
    void dialogOkAndCancel_data()
    {
        QTest::addColumn<ShowChoices>("before");
        QTest::addColumn<bool>("ok");
        // Two starting states times OK or Cancel gives four rows.
        QTest::newRow("OK from the defaults") << ShowChoices{} << true;
        QTest::newRow("Cancel from the defaults") << ShowChoices{} << false;
        QTest::newRow("OK from all on") << allOn << true;
        QTest::newRow("Cancel from all on") << allOn << false;
    }
    void dialogOkAndCancel()
    {
        QFETCH(ShowChoices, before);
        QFETCH(bool, ok);
        SettingsFile file;
        QSettings store(file.path, QSettings::IniFormat);
        ShowSettings settings(&store);
        // Seeds both the choices in effect and the file, so a Cancel can be checked against both.
        settings.choose(before);
        ShowSettingsDialog dialog(&settings);
        // Controls are found by object name; a renamed control gives a null pointer here.
        auto *shuffle = dialog.findChild<QCheckBox *>(QStringLiteral("chkShuffle"));
        auto *restart = dialog.findChild<QRadioButton *>(QStringLiteral("optRestart"));
        auto *stop = dialog.findChild<QRadioButton *>(QStringLiteral("optStop"));
        auto *captions = dialog.findChild<QCheckBox *>(QStringLiteral("chkCaptions"));
        auto *transition = dialog.findChild<QComboBox *>(QStringLiteral("cboTransition"));
        auto *time = dialog.findChild<QDoubleSpinBox *>(QStringLiteral("spnTransitionTime"));
        // Combo items carry the style as an int in their item data.
        QCOMPARE(TransitionStyle(transition->currentData().toInt()), before.transition);
        // The spin box shows seconds, so 1.2 times 1000, rounded, gives 1200 ms.
        QCOMPARE(qRound(time->value() * 1000), before.transitionMs);
        auto *watch = dialog.findChild<QCheckBox *>(QStringLiteral("chkWatch"));
        QCOMPARE(shuffle->isChecked(), before.shuffle);
        QCOMPARE(stop->isChecked(), before.atEnd == AtEnd::Stop);
        QCOMPARE(restart->isChecked(), before.atEnd == AtEnd::Restart);
        QCOMPARE(captions->isChecked(), before.captions);
        QCOMPARE(watch->isChecked(), before.watch);

        shuffle->click();
        (before.atEnd == AtEnd::Stop ? restart : stop)->click();
        captions->click();
        watch->click();
        // Picks a style that surely differs: None becomes Crossfade, anything else becomes None.
        const TransitionStyle otherStyle = before.transition == TransitionStyle::None
                                               ? TransitionStyle::Crossfade
                                               : TransitionStyle::None;
        // 1200 becomes 300 (the allOn rows); any other time becomes 1200.
        const int otherMs = before.transitionMs == 1200 ? 300 : 1200;
        transition->setCurrentIndex(transition->findData(int(otherStyle)));
        // The spin box takes seconds: 300 ms is set as 0.3.
        time->setValue(otherMs / 1000.0);
        // The dialog has no control for screen, so it should come through unchanged.
        const ShowChoices flipped{
            !before.shuffle,  before.atEnd == AtEnd::Stop ? AtEnd::Restart : AtEnd::Stop,
            !before.captions, otherStyle,
            otherMs,          before.screen,
            !before.watch};
        auto *buttons = dialog.findChild<QDialogButtonBox *>();
        buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        QCOMPARE(dialog.result(), ok ? QDialog::Accepted : QDialog::Rejected);
        // OK applies the shown values; Cancel leaves the choices in effect as they were.
        QCOMPARE(settings.choices(), ok ? flipped : before);
        // The file follows the same rule, so OK also writes the shown values to disk.
        QCOMPARE(file.readAtNextStart(), ok ? flipped : before);
    }

    // Each control is named for a screen reader and reached with the keyboard: Tab
    // goes round them, each access key works, and the texts fit at an 11-point font.
    void dialogByKeyboard()
    {
        // Sets the 11-point font that the texts must fit at, before the dialog is built.
        const testing::DesktopFont font(11);
        // A null store means nothing here touches a file.
        ShowSettings settings(nullptr);
        ShowSettingsDialog dialog(&settings);
        dialog.show();
        // The window must be active for focus and the key clicks to reach it.
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Show Settings"));
        // An empty list means no text was found clipped or overlapping.
        QCOMPARE(testing::layoutFaults(&dialog), QStringList());

        QStringList reached;
        // Nine Tab presses: eight stops, then back to the first, which proves the order goes
        // round.
        for (int i = 0; i < 9; ++i) {
            QWidget *focus = QApplication::focusWidget();
            QVERIFY(focus);
            // Buttons may go without an accessible name because their text names them; on failure
            // the message gives the object name.
            QVERIFY2(!focus->accessibleName().isEmpty() || qobject_cast<QPushButton *>(focus),
                     qPrintable(focus->objectName()));
            // Unnamed focus widgets are the dialog buttons, recorded by their text with the
            // access-key ampersand removed, e.g. "&OK" becomes "OK".
            reached.append(focus->objectName().isEmpty()
                               ? qobject_cast<QPushButton *>(focus)->text().remove(u'&')
                               : focus->objectName());
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        // optStop is missing because a group of radio buttons takes one Tab stop, at the checked
        // button, which is Restart by default.
        QCOMPARE(reached,
                 (QStringList{"chkShuffle", "optRestart", "chkCaptions", "chkWatch",
                              "cboTransition", "spnTransitionTime", "OK", "Cancel", "chkShuffle"}));
        // Checked separately so that optStop, never reached by Tab, is covered too.
        for (const char *name : {"chkShuffle", "optRestart", "optStop", "chkCaptions", "chkWatch",
                                 "cboTransition", "spnTransitionTime"})
            QVERIFY(!dialog.findChild<QWidget *>(QLatin1String(name))->accessibleName().isEmpty());

        // Alt+S presses shuffle; QTRY_VERIFY waits because the click is animated.
        QTest::keyClick(&dialog, Qt::Key_S, Qt::AltModifier);
        // An access key presses its control as a click that shows, a moment later.
        QTRY_VERIFY(dialog.findChild<QCheckBox *>(QStringLiteral("chkShuffle"))->isChecked());
        // Alt+L picks Stop, which unchecks Restart.
        QTest::keyClick(&dialog, Qt::Key_L, Qt::AltModifier);
        QTRY_VERIFY(dialog.findChild<QRadioButton *>(QStringLiteral("optStop"))->isChecked());
        QTest::keyClick(&dialog, Qt::Key_C, Qt::AltModifier);
        QTRY_VERIFY(dialog.findChild<QCheckBox *>(QStringLiteral("chkCaptions"))->isChecked());
        QTest::keyClick(&dialog, Qt::Key_W, Qt::AltModifier);
        QTRY_VERIFY(dialog.findChild<QCheckBox *>(QStringLiteral("chkWatch"))->isChecked());
        // A label's access key takes the focus to its control.
        QTest::keyClick(&dialog, Qt::Key_T, Qt::AltModifier);
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cboTransition"));
        // End selects the last item, which the final comparison shows to be ThroughBlack.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QTest::keyClick(&dialog, Qt::Key_I, Qt::AltModifier);
        QTRY_COMPARE(QApplication::focusWidget()->objectName(),
                     QStringLiteral("spnTransitionTime"));
        // Selects the spin box's text so that the typed 1.2 replaces it, giving 1200 ms.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1.2"));
        // Return presses the default button, accepting the dialog, which is why the choices below
        // have changed.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The expected choices equal allOn with watch on.
        ShowChoices watching = allOn;
        watching.watch = true;
        QCOMPARE(settings.choices(), watching);
    }

    // Where the settings file cannot be written (for an ordinary user), a choice still
    // holds for this run, and the user is told once, with the file's name and why.
    void aChoiceThatCannotBeKeptIsSaidOnce_data()
    {
        // The two rows block writing in two ways: a read-only file, or no file inside a folder
        // that cannot be written.
        QTest::addColumn<bool>("fileExists"); // read-only file, or no file in a closed folder
        QTest::addColumn<QString>("why");
        QTest::newRow("read-only file") << true << QStringLiteral("read-only");
        // The text that must appear in the message, as the reason.
        QTest::newRow("read-only folder") << false << QStringLiteral("may not be written");
    }
    void aChoiceThatCannotBeKeptIsSaidOnce()
    {
        QFETCH(bool, fileExists);
        QFETCH(QString, why);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("config"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/Vantaloop.conf");
        if (fileExists) {
            // Writes one key so the file exists, then takes away its write permission.
            QSettings(path, QSettings::IniFormat).setValue(QStringLiteral("Show/shuffle"), false);
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadOther));
        } else {
            // Read and execute only: the folder can be listed and entered, but no file can be
            // created in it.
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner |
                                                      QFile::ReadOther | QFile::ExeOther));
        }
        // The lambda runs as an ordinary user with the paths given, and reports back as UTF-8
        // text.
        const QByteArray told = testing::asOrdinaryUser(
            [&] {
                testing::ScriptedPrompts prompts;
                QSettings store(path, QSettings::IniFormat);
                // The prompts object collects what ShowSettings tells the user.
                ShowSettings settings(&store, &prompts);
                ShowChoices choices;
                choices.watch = true;
                // The first of two choices that cannot be written; toggleCaptions below is the
                // second.
                settings.choose(choices);
                choices.captions = true;
                settings.toggleCaptions();
                // The first line records whether the choices hold in memory despite the failed
                // writes.
                QStringList lines{settings.choices() == choices ? QStringLiteral("in effect")
                                                                : QStringLiteral("lost")};
                return (lines + prompts.messages).join(u'\n').toUtf8();
            },
            {dir.path(), folder});
        const QStringList lines = QString::fromUtf8(told).split(u'\n');
        QCOMPARE(lines.value(0), QStringLiteral("in effect"));
        // A status line plus one two-line message: the second failed write told the user nothing.
        QCOMPARE(lines.size(), 3); // one message of two lines
        // The first message line must name the file and the reason.
        QVERIFY2(lines[1].contains(path) && lines[1].contains(why), qPrintable(lines[1]));
        QSettings kept(path, QSettings::IniFormat);
        // Read afresh, the file gives the defaults, so neither choice reached it.
        QCOMPARE(ShowSettings(&kept).choices(), ShowChoices{});
    }
};

// QTEST_MAIN builds a QApplication, which the dialog tests need for their widgets.
QTEST_MAIN(ShowSettingsTest)
#include "tst_show_settings.moc"
