// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"
#include "app/instance_channel.h"
#include "app/main_window.h"
#include "app/version.h"
#include "platform/display_platform.h"
#include "platform/file_names.h"
#include "platform/library_output.h"
#include "player/show_screen.h"
#include "remote/media_remote.h"

#include <QApplication>
#include <QIcon>
#include <algorithm>
#include <cstdio>

int main(int argc, char *argv[])
{
    // Before any thread writes to it: the libraries' own notes stay out of it.
    vantaloop::platform::watchStandardError();
    using namespace vantaloop;
    // Read before the application exists: --help and --version need no display. The
    // paths are made full before start-up changes the current folder.
    const QStringList arguments = platform::programArguments(argc, argv);
    const QString currentFolder = platform::currentFolder();
    const CommandLine line = parseCommandLine(arguments, currentFolder);
    switch (line.action) {
    case CommandLine::Action::Help:
        std::fputs(usageText().toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLine::Action::Version:
        std::printf("%s\n", versionLine().toLocal8Bit().constData());
        return 0;
    case CommandLine::Action::Error:
        std::fprintf(stderr, "vantaloop: %s\n%s\n", line.error.toLocal8Bit().constData(),
                     usageHint().toLocal8Bit().constData());
        return CommandLine::ExitUsage;
    case CommandLine::Action::Run:
        break;
    }

    platform::preferX11OverWayland();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantaloop"));
    QApplication::setApplicationVersion(QLatin1String(VersionNumber));
    QApplication::setDesktopFileName(QStringLiteral("org.vantaloop.vantaloop"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/vantaloop.svg")));
    // Only the exit command ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    // --screen names a screen that must be connected now.
    if (line.show.screen && ShowScreen::named(*line.show.screen).isEmpty()) {
        const QString error =
            noScreenNamed(*line.show.screen, ShowScreen::labels(ShowScreen::screens()));
        std::fprintf(stderr, "vantaloop: %s\n%s\n", error.toLocal8Bit().constData(),
                     usageHint().toLocal8Bit().constData());
        return CommandLine::ExitUsage;
    }

    // A program already running on this display takes this start's command line, read
    // there as its own; this one ends.
    const HandOverResult handed =
        InstanceChannel::handOver({QLatin1String(VersionNumber), currentFolder, arguments});
    switch (handed.outcome) {
    case HandOverResult::Outcome::Taken:
        return 0;
    case HandOverResult::Outcome::OtherVersion:
        std::fprintf(stderr, "vantaloop: %s\n",
                     otherVersionRuns(handed.version).toLocal8Bit().constData());
        return CommandLine::ExitOtherVersion;
    case HandOverResult::Outcome::NotTaken:
        break;
    }
    InstanceChannel channel;
    channel.listen();

    MainWindow window;
    // Pictures and folders are shown at once, as an image viewer shows them, and a show
    // to play starts at once; a slide list is opened after the welcome screen, as it
    // always was.
    const bool pictures =
        std::any_of(line.paths.begin(), line.paths.end(), FileSource::isPictureOrFolder);
    window.setGreeting(!pictures && !line.play);
    window.takeCommandLine(line);
    QObject::connect(&channel, &InstanceChannel::handedOver, &window, &MainWindow::takeCommandLine);
    // The desktop's media controls drive the show as long as the program runs.
    const std::unique_ptr<QObject> remote = publishMediaRemote(&window.session().remote());
    window.show();
    return QApplication::exec();
}
