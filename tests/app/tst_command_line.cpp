// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"
#include "app/session.h"
#include "platform/file_names.h"
#include "player/slide_display.h"
#include "support/fake_services.h"

#include <QDir>
#include <QProcess>
#include <QTest>

using namespace vantaloop;

namespace {

// Writes down the pictures the session shows.
class ShownPictures : public SlideDisplay {
public:
    QStringList shown;
    void showPicture(const QString &path, std::function<void(bool)> done) override
    {
        shown.append(path);
        done(true);
    }
    void prefetch(const QStringList &) override {}
    void bringToTop() override {}
    void hideWindow() override {}
};

// pics/ a.jpg, b.png, c.webp, notes.txt;  pics/sub/ d.tiff;  list.vvv naming pics/a.jpg
struct Start {
    QTemporaryDir dir;
    testing::FakeServices fakes;
    Session session{fakes.services(), dir.path()};
    ShownPictures display;

    Start()
    {
        QDir(dir.path()).mkpath(QStringLiteral("pics/sub"));
        for (const char *name : {"pics/a.jpg", "pics/b.png", "pics/sub/d.tiff"})
            testing::writePicture(dir, QLatin1String(name), QSize(2, 2));
        testing::writeFile(dir, QStringLiteral("pics/c.webp"), "RIFF");
        testing::writeFile(dir, QStringLiteral("pics/notes.txt"), "a note");
        testing::writeFile(dir, QStringLiteral("list.vvv"), (path("pics/a.jpg") + "\r\n").toUtf8());
        session.playback().setDisplay(&display);
    }
    QString path(const QString &relative) const
    {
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
        const int run = int(CommandLine::Action::Run);
        QTest::newRow("nothing") << QStringList{} << run << QStringList{} << "";
        QTest::newRow("relative and absolute, cleaned, in order")
            << QStringList{"b.png", "/pics/./x/../a.jpg", "sub/"} << run
            << QStringList{"/home/u/b.png", "/pics/a.jpg", "/home/u/sub"} << "";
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
        QTest::newRow("after --, a name that starts with a dash")
            << QStringList{"--", "-x.jpg", "--help"} << run
            << QStringList{"/home/u/-x.jpg", "/home/u/--help"} << "";
        QTest::newRow("a lone dash is a name")
            << QStringList{"-"} << run << QStringList{"/home/u/-"} << "";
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
        QTest::newRow("all three, among the paths")
            << QStringList{"--shuffle", "a.jpg", "--at-end", "stop", "b.jpg", "--captions"}
            << ShowOverrides{true, AtEnd::Stop, true}
            << QStringList{"/home/u/a.jpg", "/home/u/b.jpg"} << "";
        QTest::newRow("--at-end=restart")
            << QStringList{"--at-end=restart"} << ShowOverrides{{}, AtEnd::Restart, {}}
            << QStringList{} << "";
        QTest::newRow("the last one counts")
            << QStringList{"--at-end=stop", "--at-end", "restart"}
            << ShowOverrides{{}, AtEnd::Restart, {}} << QStringList{} << "";
        QTest::newRow("a wrong value")
            << QStringList{"--at-end", "loop", "a.jpg"} << ShowOverrides{{}, {}, {}}
            << QStringList{} << "--at-end takes restart or stop, not 'loop'";
        QTest::newRow("no value") << QStringList{"a.jpg", "--at-end"} << ShowOverrides{}
                                  << QStringList{} << "--at-end takes restart or stop, not ''";
        QTest::newRow("after --, names") << QStringList{"--", "--shuffle"} << ShowOverrides{}
                                         << QStringList{"/home/u/--shuffle"} << "";
    }
    void showOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(ShowOverrides, show);
        QFETCH(QStringList, paths);
        QFETCH(QString, error);
        const CommandLine line = parseCommandLine(arguments, QStringLiteral("/home/u"));
        QCOMPARE(line.error, error);
        QCOMPARE(int(line.action),
                 int(error.isEmpty() ? CommandLine::Action::Run : CommandLine::Action::Error));
        if (error.isEmpty()) {
            QCOMPARE(line.paths, paths);
            QVERIFY(line.show == show);
        }
    }

    void helpListsTheShowOptions()
    {
        for (const char *option : {"--shuffle", "--at-end restart|stop", "--captions"})
            QVERIFY2(usageText().contains(QLatin1String(option)), option);
    }

    // What the session makes of the paths named, once start-up has run: the list, the
    // picture shown, the messages, and whether the list counts as changed.
    void openFromCommandLine_data()
    {
        QTest::addColumn<QStringList>("named");
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("messages");
        QTest::newRow("pictures: a list of them, the first named shown")
            << QStringList{"pics/b.png", "pics/a.jpg"} << QStringList{"pics/a.jpg", "pics/b.png"}
            << "pics/b.png" << 0;
        QTest::newRow("one picture: the pictures of its folder, that one shown")
            << QStringList{"pics/b.png"} << QStringList{"pics/a.jpg", "pics/b.png", "pics/c.webp"}
            << "pics/b.png" << 0;
        QTest::newRow("a folder: every picture below it, the first shown")
            << QStringList{"pics"}
            << QStringList{"pics/a.jpg", "pics/b.png", "pics/c.webp", "pics/sub/d.tiff"}
            << "pics/a.jpg" << 0;
        QTest::newRow("a picture and a note: the note counted in one message")
            << QStringList{"pics/notes.txt", "pics/sub/d.tiff", "pics/gone.png"}
            << QStringList{"pics/sub/d.tiff"} << "pics/sub/d.tiff" << 1;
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
        QDir(s.dir.path()).mkpath(QStringLiteral("pics/empty"));
        s.session.openFromCommandLine(s.paths(named));
        QCOMPARE(s.session.slideList().paths(), s.paths(list));
        QCOMPARE(s.display.shown, s.paths(shown.isEmpty() ? QStringList{} : QStringList{shown}));
        QCOMPARE(s.fakes.prompts.messages.size(), messages);
        QVERIFY(!s.session.document().modified());
        QCOMPARE(s.session.playback().playState(), PlayState::Stopped);
        QVERIFY(s.session.document().currentFile().endsWith(QStringLiteral("Untitle.vvv")));
    }

    // A slide list opens as it always has; so does anything else that is neither a
    // picture nor a folder (and is then refused as no list).
    void aListOpensAsAList()
    {
        Start s;
        s.session.openFromCommandLine({s.path(QStringLiteral("list.vvv"))});
        QCOMPARE(s.session.document().currentFile(), s.path(QStringLiteral("list.vvv")));
        QCOMPARE(s.session.slideList().paths(), QStringList{s.path(QStringLiteral("pics/a.jpg"))});
        QVERIFY(s.display.shown.isEmpty());

        Start t;
        t.session.openFromCommandLine({t.path(QStringLiteral("pics/notes.txt"))});
        QCOMPARE(t.fakes.prompts.messages.size(), 1);
        QVERIFY(t.session.document().currentFile().endsWith(QStringLiteral("Untitle.vvv")));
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
    }
    void programWithoutDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(name));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(VANTALOOP_PROGRAM), arguments);
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), exitCode);
        const QByteArray printed = program.readAllStandardOutput();
        QVERIFY2(printed.startsWith(out), printed.constData());
        QCOMPARE(program.readAllStandardError(), err);
    }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_command_line.moc"
