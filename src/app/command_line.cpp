// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include "app/version.h"
#include "platform/name_pattern.h"
#include "player/playback_controller.h"
#include "player/presentation.h"

#include <QCoreApplication>
#include <QDir>

namespace vantaloop {

namespace {

// Example on Linux: "pics/../a.jpg" in "/home/u" becomes "/home/u/a.jpg"; cleanPath drops "." and
// "..", then separators turn native ("\" on Windows).
QString fullPath(const QString &path, const QString &currentFolder)
{
    const QString full =
        QDir::isAbsolutePath(path) ? path : platform::joinPath(currentFolder, path);
    return QDir::toNativeSeparators(QDir::cleanPath(full));
}

// --shuffle, --captions, --watch, --at-end restart|stop, --transition
// none|crossfade|black, --transition-time SECONDS (each valued option also as
// --option=value): the show's choices for this run. at: the option's place, moved past a
// value taken from the next argument. False when argument is none of them; error says
// what is wrong with one.
bool takeShowOption(const QStringList &arguments, qsizetype &at, ShowOverrides &show,
                    QString &error)
{
    const QString &argument = arguments[at];
    // With "--option" as the last argument there is no next one: value stays empty and the option
    // still counts as matched, so each option's own check below meets an empty value.
    const auto valueOf = [&](QLatin1String option, QString &value) {
        if (argument == option) {
            if (at + 1 < arguments.size())
                value = arguments[++at];
            return true;
        }
        // The "=" after the name keeps "--transition-time=0.5" from matching "--transition", and
        // the exact comparison above keeps "--transition-time" apart from it too.
        if (!argument.startsWith(option + u'='))
            return false;
        // section from the first "=" to the end keeps later ones: "--screen=a=b" gives "a=b".
        value = argument.section(u'=', 1);
        return true;
    };
    const auto refuse = [&](const char *text, const QString &value) {
        error = QCoreApplication::translate("CommandLine", text).arg(value);
    };
    QString value;
    // The three flags match only exactly; "--shuffle=yes" matches nothing here and the caller
    // refuses it as an unknown option.
    if (argument == QLatin1String("--shuffle")) {
        show.shuffle = true;
    } else if (argument == QLatin1String("--captions")) {
        show.captions = true;
    } else if (argument == QLatin1String("--watch")) {
        show.watch = true;
    } else if (valueOf(QLatin1String("--at-end"), value)) {
        // An empty optional is how each name parser reports text it does not know.
        show.atEnd = atEndFromName(value);
        if (!show.atEnd)
            refuse("--at-end takes restart or stop, not '%1'", value);
    } else if (valueOf(QLatin1String("--transition"), value)) {
        show.transition = transitionFromName(value);
        if (!show.transition)
            refuse("--transition takes none, crossfade or black, not '%1'", value);
    } else if (valueOf(QLatin1String("--transition-time"), value)) {
        show.transitionMs = transitionTimeFromText(value);
        if (!show.transitionMs)
            refuse("--transition-time takes seconds from 0.1 to 2, not '%1'", value);
    } else if (valueOf(QLatin1String("--screen"), value)) {
        // Which screens there are is known once the application exists.
        show.screen = value;
        if (value.isEmpty())
            error = QCoreApplication::translate(
                "CommandLine", "--screen takes a screen's name or its number from 1");
    } else {
        // False means the argument is not a show option at all, so the caller goes on with its own
        // options.
        return false;
    }
    return true;
}

// One translation context shared with usageText, usageHint and takeShowOption's messages.
QString tr(const char *text)
{
    return QCoreApplication::translate("CommandLine", text);
}

// The setup window's five places by their names there ("Upper Left"), and as a
// British or American user may also call them.
int positionNamed(const QString &name)
{
    // Compared case-insensitively, so the help's "UPPER-LEFT" and a lower-case "upper-left" both
    // match.
    static const std::pair<const char *, int> names[] = {
        {"upper-left", presentation::UpperLeft},
        {"top-left", presentation::UpperLeft},
        {"upper-right", presentation::UpperRight},
        {"top-right", presentation::UpperRight},
        {"center", presentation::Center},
        {"centre", presentation::Center},
        {"bottom-left", presentation::BottomLeft},
        {"lower-left", presentation::BottomLeft},
        {"bottom-right", presentation::BottomRight},
        {"lower-right", presentation::BottomRight},
    };
    for (const auto &[known, code] : names) {
        if (name.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return code;
    }
    // -1 is also CommandLine's "not given" value; the caller refuses any negative result.
    return -1;
}

} // namespace

CommandLine parseCommandLine(const QStringList &arguments, const QString &currentFolder)
{
    CommandLine line;
    // A fresh CommandLine, so paths and options read before a help, version or error do not come
    // back with it.
    const auto only = [](CommandLine::Action action) {
        CommandLine done;
        done.action = action;
        return done;
    };
    const auto refuse = [&only](const QString &error) {
        CommandLine refused = only(CommandLine::Action::Error);
        refused.error = error;
        return refused;
    };
    bool options = true;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // A path is anything after "--", any argument of one character (so "-" alone), or any
        // argument not starting with "-"; empty arguments are dropped.
        if (!options || argument.size() < 2 || !argument.startsWith(u'-')) {
            if (!argument.isEmpty())
                line.paths.append(fullPath(argument, currentFolder));
            continue;
        }
        if (argument == QLatin1String("--")) {
            options = false;
            continue;
        }
        // The first of --help, --version or an erroneous option, in argument order, decides the
        // whole result; nothing after it is read.
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return only(CommandLine::Action::Help);
        if (argument == QLatin1String("--version"))
            return only(CommandLine::Action::Version);
        QString error;
        // takeShowOption may move i past a value it took from the next argument.
        if (takeShowOption(arguments, i, line.show, error)) {
            if (!error.isEmpty())
                return refuse(error);
            continue;
        }
        if (argument == QLatin1String("--play")) {
            line.play = true;
            continue;
        }
        if (argument == QLatin1String("--presenter")) {
            line.presenter = true;
            continue;
        }
        // The options that take a value: --name VALUE or --name=VALUE.
        const qsizetype equals = argument.indexOf(u'=');
        const QString name = argument.left(equals);
        // Single-dash arguments such as "-x" and flags written with a value such as "--play=1"
        // also end here.
        if (name != QLatin1String("--time") && name != QLatin1String("--position"))
            return refuse(tr("unknown option '%1'").arg(argument));
        QString value;
        // "--time=" gives an empty value, which the check below refuses; it never takes the next
        // argument.
        if (equals >= 0)
            value = argument.mid(equals + 1);
        else if (i + 1 < arguments.size())
            value = arguments.at(++i);
        else
            return refuse(tr("option '%1' needs a value").arg(name));
        if (name == QLatin1String("--time")) {
            bool number = false;
            // toInt fails on "10.5" or "ten", leaving number false, so both are refused.
            line.seconds = value.toInt(&number);
            if (!number || line.seconds < PlaybackController::MinSeconds ||
                line.seconds > PlaybackController::MaxSeconds) {
                return refuse(tr("--time takes whole seconds from %1 to %2, not '%3'")
                                  .arg(PlaybackController::MinSeconds)
                                  .arg(PlaybackController::MaxSeconds)
                                  .arg(value));
            }
        } else {
            // A later --position or --time replaces an earlier one.
            line.position = positionNamed(value);
            if (line.position < 0)
                return refuse(tr("--position takes CENTER, UPPER-LEFT, UPPER-RIGHT, "
                                 "BOTTOM-LEFT or BOTTOM-RIGHT, not '%1'")
                                  .arg(value));
        }
    }
    // Checked after the loop, since paths may follow --play.
    if (line.play && line.paths.isEmpty())
        return refuse(tr("--play needs a slide list, pictures or a folder to play"));
    return line;
}

QString usageText()
{
    return QCoreApplication::translate(
        "CommandLine", "Usage: vantaloop [PICTURE... | FOLDER... | LIST.vvv]\n"
                       "Play pictures from your folders as a timed slide show.\n"
                       "\n"
                       "  PICTURE...    a new slide list of these pictures, the first one shown;\n"
                       "                one picture alone brings the pictures of its folder\n"
                       "  FOLDER...     every picture in the folder and in all folders below it\n"
                       "  LIST.vvv      open this slide list\n"
                       "\n"
                       "  --shuffle     play the slides in a random order, each once a round\n"
                       "  --at-end restart|stop\n"
                       "                after the last slide, start again or stop there\n"
                       "  --captions    show the slide's number, name and date on the picture\n"
                       "  --watch       add pictures that appear in the list's folders\n"
                       "  --transition none|crossfade|black\n"
                       "                how one slide gives way to the next\n"
                       "  --transition-time SECONDS\n"
                       "                how long the change takes, 0.1 to 2\n"
                       "                (these hold for this run; Show Settings keeps them)\n"
                       "For this run only (a kiosk, an event):\n"
                       "      --play    play the show at once, without the welcome screen\n"
                       "      --time SECONDS\n"
                       "                show each slide for SECONDS, 1 to 65\n"
                       "      --position CENTER|UPPER-LEFT|UPPER-RIGHT|BOTTOM-LEFT|BOTTOM-RIGHT\n"
                       "                where the picture stands on the screen\n"
                       "      --screen NAME|NUMBER\n"
                       "                the screen the show goes to, by its name or its number\n"
                       "                from 1 (Show Settings lists them and keeps a choice)\n"
                       "      --presenter\n"
                       "                open the presenter view (the slide on screen, the next,\n"
                       "                the times) on a screen other than the show's\n"
                       "A start while the program runs on the same display hands its list or\n"
                       "pictures, and its options, to it.\n"
                       "\n"
                       "  -h, --help    print this help and end\n"
                       "      --version print the version and end\n");
}

QString usageHint()
{
    return QCoreApplication::translate("CommandLine",
                                       "Try 'vantaloop --help' for more information.");
}

// Left untranslated: it is what --version prints and what other programs may read.
QString versionLine()
{
    return QStringLiteral("vantaloop ") + QLatin1String(VersionNumber);
}

QString otherVersionRuns(const QString &running)
{
    // running is empty when the other program did not say its version, so the message names no
    // number then.
    const QString which =
        running.isEmpty() ? tr("Another version of Vantaloop") : tr("Vantaloop %1").arg(running);
    return tr("%1 is running on this display, and this is Vantaloop %2: nothing was handed "
              "over to it. End it, then start this one again.")
        .arg(which, QLatin1String(VersionNumber));
}

} // namespace vantaloop
