// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"
#include "app/session.h"
#include "platform/file_names.h"
#include "player/presentation.h"
#include "player/slide_display.h"
#include "support/fake_services.h"

#include <QDir>
#include <QProcess>
#include <QTest>

using namespace vantaloop;

namespace {

// pics/ a.jpg, b.png, c.webp, notes.txt;  pics/sub/ d.tiff;  list.vvv naming pics/a.jpg
struct Start {
    // The temporary folder and the fakes are declared before the session, so they exist when the
    // session is built from them; the folder is removed when Start is destroyed.
    QTemporaryDir dir;
    testing::FakeServices fakes;
    Session session{fakes.services(), dir.path()};
    testing::ShownPictures display;

    Start()
    {
        QDir(dir.path()).mkpath(QStringLiteral("pics/sub"));
        // Three small readable pictures, one of them in the subfolder.
        for (const char *name : {"pics/a.jpg", "pics/b.png", "pics/sub/d.tiff"})
            testing::writePicture(dir, QLatin1String(name), QSize(2, 2));
        // c.webp holds only four bytes yet is still listed with the pictures in the tests below,
        // while notes.txt is never listed.
        testing::writeFile(dir, QStringLiteral("pics/c.webp"), "RIFF");
        testing::writeFile(dir, QStringLiteral("pics/notes.txt"), "a note");
        // The list file names a.jpg by its full native path, ending in CR LF.
        testing::writeFile(dir, QStringLiteral("list.vvv"), (path("pics/a.jpg") + "\r\n").toUtf8());
        // With the fake display attached, each picture the playback shows is recorded in
        // display.shown.
        session.playback().setDisplay(&display);
    }
    QString path(const QString &relative) const
    {
        // An empty relative path gives a null string instead of the folder itself.
        return relative.isEmpty() ? QString() : QDir::toNativeSeparators(dir.filePath(relative));
    }
    QStringList paths(const QStringList &relative) const
    {
        QStringList full;
        for (const QString &r : relative)
            full.append(path(r));
        return full;
    }
};

} // namespace

// Needed so ShowOverrides can be a QTest data column.
Q_DECLARE_METATYPE(vantaloop::ShowOverrides)

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("action");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QString>("error");
        // The action is compared as int, so each row stores it cast.
        const int run = int(CommandLine::Action::Run);
        QTest::newRow("nothing") << QStringList{} << run << QStringList{} << "";
        // Relative names are resolved against the working folder given to parseCommandLine, '.'
        // and 'x/..' are dropped, and a trailing slash is removed; the order of the arguments is
        // kept.
        QTest::newRow("relative and absolute, cleaned, in order")
            << QStringList{"b.png", "/pics/./x/../a.jpg", "sub/"} << run
            << QStringList{"/home/u/b.png", "/pics/a.jpg", "/home/u/sub"} << "";
        // With help asked for, no paths are returned, wherever --help stands.
        QTest::newRow("help wins over paths")
            << QStringList{"a.jpg", "--help"} << int(CommandLine::Action::Help) << QStringList{}
            << "";
        QTest::newRow("-h") << QStringList{"-h"} << int(CommandLine::Action::Help) << QStringList{}
                            << "";
        QTest::newRow("version") << QStringList{"--version"} << int(CommandLine::Action::Version)
                                 << QStringList{} << "";
        QTest::newRow("unknown option")
            << QStringList{"a.jpg", "--fullscreen"} << int(CommandLine::Action::Error)
            << QStringList{} << "unknown option '--fullscreen'";
        // After '--' every argument is a name, so '--help' becomes a file in /home/u.
        QTest::newRow("after --, a name that starts with a dash")
            << QStringList{"--", "-x.jpg", "--help"} << run
            << QStringList{"/home/u/-x.jpg", "/home/u/--help"} << "";
        QTest::newRow("a lone dash is a name")
            << QStringList{"-"} << run << QStringList{"/home/u/-"} << "";
        // The name holds a byte that is not valid UTF-8; it must come through into the path
        // unchanged.
        QTest::newRow("a name not UTF-8 keeps its byte")
            << QStringList{platform::decodeFileName("caf\xe9.jpg")} << run
            << QStringList{"/home/u/" + platform::decodeFileName("caf\xe9.jpg")} << "";
    }
    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(QStringList, paths);
        QFETCH(QString, error);
        // The second argument is the folder that relative names are resolved against.
        const CommandLine line = parseCommandLine(arguments, QStringLiteral("/home/u"));
        QCOMPARE(int(line.action), action);
        QCOMPARE(line.paths, paths);
        QCOMPARE(line.error, error);
    }

    // The show's choices for one run, among the paths; a wrong end-of-list value is
    // an error that names it.
    void showOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<ShowOverrides>("show");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QString>("error");
        QTest::newRow("none") << QStringList{"a.jpg"} << ShowOverrides{}
                              << QStringList{"/home/u/a.jpg"} << "";
        // Options and paths may be mixed: the three options are found wherever they stand, and
        // only the names become paths.
        QTest::newRow("all three, among the paths")
            << QStringList{"--shuffle", "a.jpg", "--at-end", "stop", "b.jpg", "--captions"}
            << ShowOverrides{true, AtEnd::Stop, true, {}}
            << QStringList{"/home/u/a.jpg", "/home/u/b.jpg"} << "";
        QTest::newRow("--at-end=restart")
            << QStringList{"--at-end=restart"} << ShowOverrides{{}, AtEnd::Restart, {}, {}}
            << QStringList{} << "";
        // A repeated --at-end overrides the earlier one.
        QTest::newRow("the last one counts")
            << QStringList{"--at-end=stop", "--at-end", "restart"}
            << ShowOverrides{{}, AtEnd::Restart, {}, {}} << QStringList{} << "";
        // With an error the paths are not checked, so these rows give none.
        QTest::newRow("a wrong value")
            << QStringList{"--at-end", "loop", "a.jpg"} << ShowOverrides{{}, {}, {}, {}}
            << QStringList{} << "--at-end takes restart or stop, not 'loop'";
        // A missing value is reported as an empty one.
        QTest::newRow("no value") << QStringList{"a.jpg", "--at-end"} << ShowOverrides{}
                                  << QStringList{} << "--at-end takes restart or stop, not ''";
        // The fourth and fifth places of ShowOverrides hold the transition and its time in
        // milliseconds: 0.25 seconds becomes 250.
        QTest::newRow("a transition and its time")
            << QStringList{"--transition", "crossfade", "--transition-time=0.25", "a.jpg"}
            << ShowOverrides{{}, {}, {}, TransitionStyle::Crossfade, 250}
            << QStringList{"/home/u/a.jpg"} << "";
        // Two seconds is the top of the range and is accepted, giving 2000 milliseconds.
        QTest::newRow("through black, the longest time")
            << QStringList{"--transition=black", "--transition-time", "2"}
            << ShowOverrides{{}, {}, {}, TransitionStyle::ThroughBlack, 2000} << QStringList{}
            << "";
        QTest::newRow("a transition turned off")
            << QStringList{"--transition", "none"}
            << ShowOverrides{{}, {}, {}, TransitionStyle::None} << QStringList{} << "";
        QTest::newRow("an unknown transition")
            << QStringList{"--transition", "wipe"} << ShowOverrides{} << QStringList{}
            << "--transition takes none, crossfade or black, not 'wipe'";
        // One row for each refused time: below 0.1, above 2, not a number, NaN and empty.
        for (const char *time : {"0.05", "2.1", "fast", "nan", ""}) {
            QTest::addRow("transition time '%s'", time)
                << QStringList{QStringLiteral("--transition-time=") + QLatin1String(time)}
                << ShowOverrides{} << QStringList{}
                << QStringLiteral("--transition-time takes seconds from 0.1 to 2, not '%1'")
                       .arg(QLatin1String(time));
        }
        // The screen is looked for once the application exists: any name is taken here.
        ShowOverrides screen;
        // Any name is accepted at parsing; whether such a screen exists is not checked here.
        screen.screen = QStringLiteral("HDMI-1");
        QTest::newRow("--screen NAME") << QStringList{"--screen", "HDMI-1", "a.jpg"} << screen
                                       << QStringList{"/home/u/a.jpg"} << "";
        screen.screen = QStringLiteral("2");
        QTest::newRow("--screen=NUMBER")
            << QStringList{"--screen=2"} << screen << QStringList{} << "";
        // Missing and empty values give the same message.
        const QString screenError = "--screen takes a screen's name or its number from 1";
        QTest::newRow("--screen without a value")
            << QStringList{"a.jpg", "--screen"} << ShowOverrides{} << QStringList{} << screenError;
        QTest::newRow("--screen= empty")
            << QStringList{"--screen=", "a.jpg"} << ShowOverrides{} << QStringList{} << screenError;
        // After '--' an option name is a path and sets nothing.
        QTest::newRow("after --, names") << QStringList{"--", "--shuffle"} << ShowOverrides{}
                                         << QStringList{"/home/u/--shuffle"} << "";
        // --watch sets the seventh place of ShowOverrides.
        QTest::newRow("--watch") << QStringList{"pictures", "--watch"}
                                 << ShowOverrides{{}, {}, {}, {}, {}, {}, true}
                                 << QStringList{"/home/u/pictures"} << "";
    }
    void showOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(ShowOverrides, show);
        QFETCH(QStringList, paths);
        QFETCH(QString, error);
        const CommandLine line = parseCommandLine(arguments, QStringLiteral("/home/u"));
        QCOMPARE(line.error, error);
        // The expected action follows from the error column: Run when it is empty, Error
        // otherwise.
        QCOMPARE(int(line.action),
                 int(error.isEmpty() ? CommandLine::Action::Run : CommandLine::Action::Error));
        // Paths and show choices are compared only for accepted rows.
        if (error.isEmpty()) {
            QCOMPARE(line.paths, paths);
            // ShowOverrides is compared with its own == as a whole.
            QVERIFY(line.show == show);
        }
    }

    void helpListsTheShowOptions()
    {
        // Each option must appear in the usage text with its spelling of values; the failure
        // message names the one that is missing.
        for (const char *option : {"--shuffle", "--at-end restart|stop", "--captions", "--watch",
                                   "--transition none|crossfade|black", "--transition-time SECONDS",
                                   "--screen NAME|NUMBER"})
            QVERIFY2(usageText().contains(QLatin1String(option)), option);
    }

    // The options for one run: their values, and a clear refusal of what is out of range.
    void runOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("play");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("error");
        // Each row takes an empty error unless one is given.
        const auto row = [](const char *name, const QStringList &arguments, bool play, int seconds,
                            int position, const QString &error = {}) {
            QTest::newRow(name) << arguments << play << seconds << position << error;
        };
        // Without options, play is false, seconds 0 and position -1.
        row("none given", {"a.vvv"}, false, 0, -1);
        row("--play a list", {"--play", "a.vvv"}, true, 0, -1);
        row("--play after the paths", {"a.jpg", "b.jpg", "--play"}, true, 0, -1);
        // 1 and 65 are the ends of the accepted range for --time.
        row("--time 1, the least", {"--time", "1", "a.vvv"}, false, 1, -1);
        row("--time=65, the most", {"--time=65", "a.vvv"}, false, 65, -1);
        // Position names ignore case, accept CENTRE as CENTER, and take TOP as a synonym of UPPER.
        row("--position by the setup window's name", {"--position", "upper-left", "a.vvv"}, false,
            0, presentation::UpperLeft);
        row("--position=CENTER", {"--position=CENTER", "a.vvv"}, false, 0, presentation::Center);
        row("--position CENTRE", {"--position", "CENTRE", "a.vvv"}, false, 0, presentation::Center);
        row("--position TOP-RIGHT", {"--position", "TOP-RIGHT", "a.vvv"}, false, 0,
            presentation::UpperRight);
        row("--position Bottom-Left", {"--position", "Bottom-Left", "a.vvv"}, false, 0,
            presentation::BottomLeft);
        row("--position BOTTOM-RIGHT", {"--position", "BOTTOM-RIGHT", "a.vvv"}, false, 0,
            presentation::BottomRight);
        row("all three", {"--play", "--time", "7", "--position", "top-left", "pics"}, true, 7,
            presentation::UpperLeft);
        // Every refused time gives this message with the text as typed, and the row's values stay
        // at their defaults.
        const QString seconds = "--time takes whole seconds from 1 to 65, not '%1'";
        row("--time 0", {"--time", "0", "a.vvv"}, false, 0, -1, seconds.arg("0"));
        row("--time 66", {"--time", "66", "a.vvv"}, false, 0, -1, seconds.arg("66"));
        row("--time -5", {"--time", "-5", "a.vvv"}, false, 0, -1, seconds.arg("-5"));
        // A fraction is refused: only whole seconds are taken.
        row("--time 2.5", {"--time=2.5", "a.vvv"}, false, 0, -1, seconds.arg("2.5"));
        row("--time empty", {"--time=", "a.vvv"}, false, 0, -1, seconds.arg(""));
        // The argument after --time is taken as its value even when it looks like a path, and is
        // then refused.
        row("--time a name", {"--time", "a.vvv"}, false, 0, -1, seconds.arg("a.vvv"));
        // Only at the very end does --time lack a value, which has its own message.
        row("--time without a value", {"a.vvv", "--time"}, false, 0, -1,
            "option '--time' needs a value");
        row("--position elsewhere", {"--position", "middle", "a.vvv"}, false, 0, -1,
            "--position takes CENTER, UPPER-LEFT, UPPER-RIGHT, BOTTOM-LEFT or BOTTOM-RIGHT, "
            "not 'middle'");
        // --play with no path is an error, and play and the otherwise valid --time then come back
        // at their defaults.
        row("--play with nothing", {"--play", "--time", "5"}, false, 0, -1,
            "--play needs a slide list, pictures or a folder to play");
        // A flag given a value is not recognised at all.
        row("--play takes no value", {"--play=yes", "a.vvv"}, false, 0, -1,
            "unknown option '--play=yes'");
    }
    void runOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        const CommandLine line = parseCommandLine(arguments, QStringLiteral("/home/u"));
        QCOMPARE(line.error, error);
        // Here the action is compared as the enum itself.
        QCOMPARE(line.action,
                 error.isEmpty() ? CommandLine::Action::Run : CommandLine::Action::Error);
        // Even on error these fields are checked, so a refused argument must leave play, seconds
        // and position at their defaults.
        QTEST(line.play, "play");
        QTEST(line.seconds, "seconds");
        QTEST(line.position, "position");
        // Every accepted row names at least one path.
        if (error.isEmpty())
            QVERIFY(!line.paths.isEmpty());
    }

    // --presenter stands alone or with anything else, and takes no value.
    void presenterOption_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("presenter");
        QTest::addColumn<QString>("error");
        QTest::newRow("not asked") << QStringList{"a.vvv"} << false << QString();
        QTest::newRow("alone") << QStringList{"--presenter"} << true << QString();
        // --presenter sits alongside --play and --screen without an error.
        QTest::newRow("with a show played at once")
            << QStringList{"--play", "a.vvv", "--presenter", "--screen", "2"} << true << QString();
        QTest::newRow("with a value")
            << QStringList{"--presenter=yes"} << false << "unknown option '--presenter=yes'";
        // After '--' it is a path, so presenter stays false and no error arises.
        QTest::newRow("after the end of the options")
            << QStringList{"--", "--presenter"} << false << QString();
    }
    void presenterOption()
    {
        QFETCH(QStringList, arguments);
        const CommandLine line = parseCommandLine(arguments, QStringLiteral("/home/u"));
        QTEST(line.presenter, "presenter");
        QTEST(line.error, "error");
    }

    // What the session makes of the paths named, once start-up has run: the list, the
    // picture shown, the messages, and whether the list counts as changed.
    void openFromCommandLine_data()
    {
        QTest::addColumn<QStringList>("named");
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("messages");
        // The list comes sorted by name while the picture shown is the first one named.
        QTest::newRow("pictures: a list of them, the first named shown")
            << QStringList{"pics/b.png", "pics/a.jpg"} << QStringList{"pics/a.jpg", "pics/b.png"}
            << "pics/b.png" << 0;
        // One picture brings in its folder's pictures, but not those of the subfolder and not
        // notes.txt.
        QTest::newRow("one picture: the pictures of its folder, that one shown")
            << QStringList{"pics/b.png"} << QStringList{"pics/a.jpg", "pics/b.png", "pics/c.webp"}
            << "pics/b.png" << 0;
        // A folder is searched together with its subfolders.
        QTest::newRow("a folder: every picture below it, the first shown")
            << QStringList{"pics"}
            << QStringList{"pics/a.jpg", "pics/b.png", "pics/c.webp", "pics/sub/d.tiff"}
            << "pics/a.jpg" << 0;
        // notes.txt is no picture and gone.png does not exist; together they give exactly one
        // message while d.tiff is listed and shown.
        QTest::newRow("a picture and a note: the note counted in one message")
            << QStringList{"pics/notes.txt", "pics/sub/d.tiff", "pics/gone.png"}
            << QStringList{"pics/sub/d.tiff"} << "pics/sub/d.tiff" << 1;
        // An empty folder yields no list and no shown picture, with no message.
        QTest::newRow("an empty folder: an empty list, nothing shown")
            << QStringList{"pics/empty"} << QStringList{} << "" << 0;
    }
    void openFromCommandLine()
    {
        QFETCH(QStringList, named);
        QFETCH(QStringList, list);
        QFETCH(QString, shown);
        QFETCH(int, messages);
        Start s;
        // The empty folder is made here, since Start does not create it.
        QDir(s.dir.path()).mkpath(QStringLiteral("pics/empty"));
        s.session.openFromCommandLine(s.paths(named));
        QCOMPARE(s.session.slideList().paths(), s.paths(list));
        // An empty shown column means the display recorded nothing.
        QCOMPARE(s.display.shown, s.paths(shown.isEmpty() ? QStringList{} : QStringList{shown}));
        QCOMPARE(s.fakes.prompts.messages.size(), messages);
        // Opening from the command line leaves the document unmodified, playback stopped, and the
        // document still untitled, its file name ending in Untitle.vvv.
        QVERIFY(!s.session.document().modified());
        QCOMPARE(s.session.playback().playState(), PlayState::Stopped);
        QVERIFY(s.session.document().currentFile().endsWith(QStringLiteral("Untitle.vvv")));
    }

    // A slide list opens as it always has; so does anything else that is neither a
    // picture nor a folder (and is then refused as no list).
    void aListOpensAsAList()
    {
        Start s;
        // A list file becomes the current document, and its slides are loaded without any being
        // shown.
        s.session.openFromCommandLine({s.path(QStringLiteral("list.vvv"))});
        QCOMPARE(s.session.document().currentFile(), s.path(QStringLiteral("list.vvv")));
        QCOMPARE(s.session.slideList().paths(), QStringList{s.path(QStringLiteral("pics/a.jpg"))});
        QVERIFY(s.display.shown.isEmpty());

        // A second Start gives a fresh folder and session, so nothing from the first opening
        // carries over.
        Start t;
        t.session.openFromCommandLine({t.path(QStringLiteral("pics/notes.txt"))});
        // notes.txt is tried as a list and refused with one message; the document stays untitled.
        QCOMPARE(t.fakes.prompts.messages.size(), 1);
        QVERIFY(t.session.document().currentFile().endsWith(QStringLiteral("Untitle.vvv")));
    }

    // --play: the show plays at once, from the picture that would be shown, or from a
    // list's first slide; a list that cannot be read plays nothing.
    void playFromCommandLine_data()
    {
        QTest::addColumn<QStringList>("named");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<PlayState>("state");
        // With play asked for, playback starts forward from the picture that opening would show.
        QTest::newRow("one picture: from that one")
            << QStringList{"pics/b.png"} << "pics/b.png" << PlayState::Forward;
        QTest::newRow("a folder: from its first")
            << QStringList{"pics"} << "pics/a.jpg" << PlayState::Forward;
        QTest::newRow("a list: from its first")
            << QStringList{"list.vvv"} << "pics/a.jpg" << PlayState::Forward;
        // A refused list shows nothing and leaves playback stopped.
        QTest::newRow("not a list: nothing plays")
            << QStringList{"pics/notes.txt"} << "" << PlayState::Stopped;
    }
    void playFromCommandLine()
    {
        QFETCH(QStringList, named);
        QFETCH(QString, shown);
        Start s;
        // The second argument asks for playback to start at once.
        s.session.openFromCommandLine(s.paths(named), true);
        QCOMPARE(s.display.shown, s.paths(shown.isEmpty() ? QStringList{} : QStringList{shown}));
        QTEST(s.session.playback().playState(), "state");
        QVERIFY(!s.session.document().modified());
    }

    // A later start's paths: the save question first, as Open asks it; a show ends.
    void openHandedOver_data()
    {
        QTest::addColumn<QStringList>("named");
        QTest::addColumn<bool>("changed");
        // answers feeds the fake prompts' replies in order; questions counts the questions asked.
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<int>("questions");
        // A list opens as Open opens it, which leaves the changed mark as it was.
        QTest::addColumn<bool>("modified");
        // The slide list from before is replaced, not added to.
        QTest::newRow("pictures over an unchanged list: no question")
            << QStringList{"pics/b.png"} << false << QList<bool>{}
            << QStringList{"pics/a.jpg", "pics/b.png", "pics/c.webp"} << 0 << false;
        // Answering no to saving still lets the new pictures replace the list.
        QTest::newRow("pictures over a changed list: asked, not saved")
            << QStringList{"pics/sub/d.tiff", "pics/a.jpg"} << true << QList<bool>{false}
            << QStringList{"pics/a.jpg", "pics/sub/d.tiff"} << 1 << false;
        // The save question comes exactly once for a handed-over list.
        QTest::newRow("a list over a changed list: asked once")
            << QStringList{"list.vvv"} << true << QList<bool>{false} << QStringList{"pics/a.jpg"}
            << 1 << true;
    }
    void openHandedOver()
    {
        QFETCH(QStringList, named);
        QFETCH(bool, changed);
        QFETCH(QList<bool>, answers);
        QFETCH(QStringList, list);
        Start s;
        // The session already holds a list, possibly marked changed, and is playing, so the test
        // can see it replaced and stopped.
        s.session.slideList().addPaths(s.paths({"pics/c.webp", "pics/sub/d.tiff"}));
        s.session.document().setModified(changed);
        s.session.playback().playForward();
        s.fakes.prompts.answers = answers;
        // false: the show is not to play after opening.
        s.session.openHandedOver(s.paths(named), false);
        QCOMPARE(s.session.slideList().paths(), s.paths(list));
        QTEST(int(s.fakes.prompts.questions.size()), "questions");
        QCOMPARE(s.session.playback().playState(), PlayState::Stopped);
        QTEST(s.session.document().modified(), "modified");
    }

    // Saving was wanted and failed: the changed list stays, and nothing plays over it.
    void aFailedSaveKeepsTheList()
    {
        Start s;
        const QStringList before = s.paths({"pics/c.webp"});
        s.session.slideList().addPaths(before);
        s.session.document().setModified(true);
        // The untitled list's folder cannot be written: it is a file.
        QFile::remove(s.session.document().currentFile());
        QDir().mkpath(s.session.document().currentFile());
        // Saving is answered yes, so the failing save is reached.
        s.fakes.prompts.answers = {true};
        // Even with play asked for, nothing starts over the kept list.
        s.session.openHandedOver(s.paths({"pics/a.jpg"}), true);
        QCOMPARE(s.session.slideList().paths(), before);
        QVERIFY(s.session.document().modified());
        QCOMPARE(s.session.playback().playState(), PlayState::Stopped);
        // The failed save gives exactly one message.
        QCOMPARE(s.fakes.prompts.messages.size(), 1);
    }

    // The real program, with no display at all: --help and --version print and end,
    // an unknown option is refused with exit code 2; none opens a window.
    void programWithoutDisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");
        QTest::newRow("--help") << QStringList{"--help"} << 0
                                << QByteArray(
                                       "Usage: vantaloop [PICTURE... | FOLDER... | LIST.vvv]")
                                << QByteArray();
        QTest::newRow("--version")
            << QStringList{"--version"} << 0 << QByteArray("vantaloop " VANTALOOP_VERSION "\n")
            << QByteArray();
        QTest::newRow("unknown option")
            << QStringList{"--bogus", "a.jpg"} << 2 << QByteArray()
            << QByteArray("vantaloop: unknown option '--bogus'\n"
                          "Try 'vantaloop --help' for more information.\n");
        QTest::newRow("a wrong end of the list")
            << QStringList{"--at-end=never"} << 2 << QByteArray()
            << QByteArray("vantaloop: --at-end takes restart or stop, not 'never'\n"
                          "Try 'vantaloop --help' for more information.\n");
        QTest::newRow("--screen without a value")
            << QStringList{"a.jpg", "--screen"} << 2 << QByteArray()
            << QByteArray("vantaloop: --screen takes a screen's name or its number from 1\n"
                          "Try 'vantaloop --help' for more information.\n");
        QTest::newRow("--time out of range")
            << QStringList{"--play", "--time", "90", "a.vvv"} << 2 << QByteArray()
            << QByteArray("vantaloop: --time takes whole seconds from 1 to 65, not '90'\n"
                          "Try 'vantaloop --help' for more information.\n");
    }
    void programWithoutDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With these removed the program has no display to use, so only runs that open no window
        // can end normally.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(name));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(VANTALOOP_PROGRAM), arguments);
        // Twenty seconds are allowed before the test gives up.
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), exitCode);
        const QByteArray printed = program.readAllStandardOutput();
        // Standard output need only begin with the expected text; for --help the rest of the usage
        // follows the first line.
        QVERIFY2(printed.startsWith(out), printed.constData());
        // Standard error must match exactly, and is empty on success.
        QCOMPARE(program.readAllStandardError(), err);
    }
};

// Runs the tests under a core application, with no GUI.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_command_line.moc"
