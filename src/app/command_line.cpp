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

} // namespace

CommandLine parseCommandLine(const QStringList &arguments, const QString &currentFolder)
{
    CommandLine line;
    bool options = true;
    for (const QString &argument : arguments) {
        if (options && argument == QLatin1String("--")) {
            options = false;
        } else if (options &&
                   (argument == QLatin1String("--help") || argument == QLatin1String("-h"))) {
            return {CommandLine::Action::Help, {}, {}};
        } else if (options && argument == QLatin1String("--version")) {
            return {CommandLine::Action::Version, {}, {}};
        } else if (options && argument.size() > 1 && argument.startsWith(u'-')) {
            const QString error =
                QCoreApplication::translate("CommandLine", "unknown option '%1'").arg(argument);
            return {CommandLine::Action::Error, {}, error};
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
