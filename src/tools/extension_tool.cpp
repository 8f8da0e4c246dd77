// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/extension_tool.h"

#include "platform/file_probe.h"
#include "platform/file_rename.h"
#include "platform/name_pattern.h"
#include "platform/user_prompts.h"
#include "tools/tool_walk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vantaloop::tools {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("ExtensionTool", text);
}

// A name the file system takes as one name in the folder: no separator, no NUL.
bool isPlainName(const QString &name)
{
    return !name.contains(u'/') && !name.contains(QChar(0)) && !name.contains(QDir::separator());
}

} // namespace

std::optional<QString> renamedName(const QString &name, const ExtensionSettings &settings)
{
    if (settings.from.isEmpty())
        return std::nullopt;
    const QString oldEnding = QLatin1Char('.') + settings.from;
    if (!name.endsWith(oldEnding, Qt::CaseInsensitive))
        return std::nullopt;
    return name.chopped(oldEnding.size()) + QLatin1Char('.') + settings.to;
}

QString recursiveQuestion(const ExtensionSettings &settings, const QString &folder)
{
    return tr("Do you really want to change ALL files extension\nFrom %1 To %2?\nIn this "
              "DIRECTORY %3 and it sub directories.")
        .arg(settings.from, settings.to, folder);
}

void renameFiles(const QString &folder, const QStringList &names, const ExtensionSettings &settings,
                 UserPrompts *prompts, QStringList &failures)
{
    for (const QString &name : names) {
        const std::optional<QString> newName = renamedName(name, settings);
        if (!newName || *newName == name)
            continue;
        const QString from = platform::joinPath(folder, name);
        const QString to = platform::joinPath(folder, *newName);
        if (!isPlainName(*newName)) {
            failures.append(
                QStringLiteral("%1: %2").arg(from, tr("\"%1\" is not a file name.").arg(*newName)));
            continue;
        }
        // The question sees ordinary files only, and never the file being renamed: a
        // new name that finds the file itself (letter case alone differs, on a file
        // system that ignores it) renames it without a question and loses nothing.
        const bool taken = QFileInfo::exists(to);
        const bool itself = taken && platform::isSameFile(from, to);
        bool replace = itself;
        if (taken && !itself && platform::isOrdinaryFile(to)) {
            if (!prompts->askYesNo(
                    tr("Do you really want to override the existing file \n%1").arg(*newName),
                    tr("File Extension"),
                    MessageStyle::YesNo + MessageStyle::Critical +
                        MessageStyle::SecondButtonDefault))
                continue;
            replace = true;
        }
        const QString error = platform::renameFile(from, to, replace);
        if (!error.isEmpty())
            failures.append(QStringLiteral("%1: %2").arg(from, error));
    }
}

QStringList applyExtension(const QString &start, const ExtensionSettings &settings, bool recursive,
                           const QStringList &selected, UserPrompts *prompts)
{
    return walkForTool(start, recursive, selected, platform::NamePattern(QStringLiteral("*.*")),
                       [&](const QString &folder, const QStringList &files, QStringList &failures) {
                           renameFiles(folder, files, settings, prompts, failures);
                       });
}

} // namespace vantaloop::tools
