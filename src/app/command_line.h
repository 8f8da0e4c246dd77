// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "player/show_settings.h"

#include <QString>
#include <QStringList>

namespace vantaloop {

// What the command line asks for. It is read before the application exists, so that
// --help and --version need no display.
struct CommandLine {
    enum class Action {
        Run,     // start, opening paths (if any) when start-up has run
        Help,    // print usageText() and end
        Version, // print versionLine() and end
        Error,   // print error and usageHint() on standard error, end with ExitUsage
    };
    static constexpr int ExitUsage = 2;
    // A program of another version runs on the same display: nothing was handed over.
    static constexpr int ExitOtherVersion = 1;

    Action action = Action::Run;
    QStringList paths; // full and clean, in the order given
    QString error;
    ShowOverrides show; // the show's choices for this run
    // For this run only; the setup window's own values where not given.
    bool play = false;      // play the paths' show at once
    bool presenter = false; // open the presenter view once start-up has run
    int seconds = 0;        // the show time, 1 to 65; 0: not given
    int position = -1;      // the picture's place (presentation::Position); -1: not given

    bool operator==(const CommandLine &) const = default;
};

// arguments: those after the program's name, decoded as file names. Relative paths are
// taken from currentFolder. "--" ends the options; "-" alone is a name. An option's value
// follows it, or is joined to it with "=" (--time=10).
CommandLine parseCommandLine(const QStringList &arguments, const QString &currentFolder);

QString usageText();
QString usageHint();
QString versionLine();
// What a start says when the program running on its display is of another version,
// running (empty when it did not say which).
QString otherVersionRuns(const QString &running);

} // namespace vantaloop
