// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include "app/version.h"
#include "platform/name_pattern.h"

#include <QCoreApplication>
#include <QDir>

namespace vantaloop {

namespace {

QString fullPath(const QString &path, const QString &currentFolder)
{
    const QString full =
        QDir::isAbsolutePath(path) ? path : platform::joinPath(currentFolder, path);
    return QDir::toNativeSeparators(QDir::cleanPath(full));
}

// --shuffle, --captions, --at-end restart|stop (or --at-end=stop): the show's choices for
// this run. at: the option's place, moved past a value taken from the next argument.
// False when argument is none of them; error says what is wrong with one.
bool takeShowOption(const QStringList &arguments, qsizetype &at, ShowOverrides &show,
                    QString &error)
{
    const QString &argument = arguments[at];
    if (argument == QLatin1String("--shuffle")) {
        show.shuffle = true;
    } else if (argument == QLatin1String("--captions")) {
        show.captions = true;
    } else if (argument == QLatin1String("--at-end") ||
               argument.startsWith(QLatin1String("--at-end="))) {
        QString value = argument.section(u'=', 1);
        if (!argument.contains(u'=') && at + 1 < arguments.size())
            value = arguments[++at];
        show.atEnd = atEndFromName(value);
        if (!show.atEnd)
            error = QCoreApplication::translate("CommandLine",
                                                "--at-end takes restart or stop, not '%1'")
                        .arg(value);
    } else {
        return false;
    }
    return true;
}

} // namespace

CommandLine parseCommandLine(const QStringList &arguments, const QString &currentFolder)
{
    CommandLine line;
    bool options = true;
    for (qsizetype at = 0; at < arguments.size(); ++at) {
        const QString &argument = arguments[at];
        QString error;
        if (options && takeShowOption(arguments, at, line.show, error)) {
            if (!error.isEmpty())
                return {CommandLine::Action::Error, {}, error, {}};
        } else if (options && argument == QLatin1String("--")) {
            options = false;
        } else if (options &&
                   (argument == QLatin1String("--help") || argument == QLatin1String("-h"))) {
            return {CommandLine::Action::Help, {}, {}, {}};
        } else if (options && argument == QLatin1String("--version")) {
            return {CommandLine::Action::Version, {}, {}, {}};
        } else if (options && argument.size() > 1 && argument.startsWith(u'-')) {
            error = QCoreApplication::translate("CommandLine", "unknown option '%1'").arg(argument);
            return {CommandLine::Action::Error, {}, error, {}};
        } else if (!argument.isEmpty()) {
            line.paths.append(fullPath(argument, currentFolder));
        }
    }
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
                       "                (these three hold for this run; Show Settings keeps them)\n"
                       "\n"
                       "  -h, --help    print this help and end\n"
                       "      --version print the version and end\n");
}

QString usageHint()
{
    return QCoreApplication::translate("CommandLine",
                                       "Try 'vantaloop --help' for more information.");
}

QString versionLine()
{
    return QStringLiteral("vantaloop ") + QLatin1String(VersionNumber);
}

} // namespace vantaloop
