// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/extension_tool.h"

#include "platform/caseless.h"
#include "platform/file_probe.h"
#include "platform/file_rename.h"
#include "platform/name_pattern.h"
#include "platform/user_prompts.h"
#include "tools/tool_walk.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <algorithm>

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
    // The program's own question, "it sub directories" included.
    return tr("Do you really want to change ALL files extension\nFrom %1 To %2?\nIn this "
              "DIRECTORY %3 and it sub directories.")
        .arg(settings.from, settings.to, folder);
}

void renameFiles(const QString &folder, const QStringList &names, const ExtensionSettings &settings,
                 platform::UserPrompts *prompts, platform::Failures &failures)
{
    // The files this pass renamed, by their new names: a later entry of the list that
    // names one of them (a file it replaced) is not renamed a second time.
    QHash<QString, platform::EntryIdentity> renamed;
    // By identity, not name: on a file system that ignores letter case the new name
    // may find such a file under another spelling.
    const auto madeThisPass = [&renamed](const platform::EntryIdentity &file) {
        return std::any_of(
            renamed.cbegin(), renamed.cend(),
            [&file](const platform::EntryIdentity &made) { return made.sameFile(file); });
    };
    const auto fail = [&failures](const QString &path, const QString &why) {
        failures.append({path, why});
    };
    for (const QString &name : names) {
        const std::optional<QString> newName = renamedName(name, settings);
        if (!newName || *newName == name)
            continue;
        const QString from = platform::joinPath(folder, name);
        const QString to = platform::joinPath(folder, *newName);
        if (!isPlainName(*newName)) {
            fail(from, tr("\"%1\" is not a file name.").arg(*newName));
            continue;
        }
        const platform::EntryIdentity source = platform::entryIdentity(from);
        if (renamed.contains(name) && renamed.value(name).sameFile(source))
            continue;
        // Every test below looks at the entries themselves: a symbolic link is a file
        // of its own, never the file it leads to.
        const platform::EntryIdentity taken = platform::entryIdentity(to);
        QString error;
        if (taken.exists() && platform::caselessCompare(name, *newName) == 0 &&
            !platform::folderHoldsName(folder, *newName)) {
            // The new name finds the very entry renamed (a file system that ignores
            // letter case): a new spelling of its own name, nothing to ask.
            error = platform::respellFile(from, to);
        } else if (taken.sameFile(source)) {
            fail(from,
                 tr("\"%1\" is another name of the same file; nothing was renamed.").arg(*newName));
            continue;
        } else if (taken.exists() && platform::leadsTo(from, taken)) {
            // A link put in the place of the file it leads to would lead to itself,
            // and the file would be lost whatever the answer meant.
            fail(from, tr("It is a link to \"%1\", which it would replace; nothing was renamed.")
                           .arg(*newName));
            continue;
        } else if (taken.exists() && madeThisPass(taken)) {
            // The file there had another name before this pass: replacing it would
            // lose a file the user was never asked about.
            fail(from, tr("Another file was just renamed to \"%1\"; this one was left as it "
                          "is.")
                           .arg(*newName));
            continue;
        } else if (taken.exists() && platform::isOrdinaryFile(to)) {
            if (!prompts->askYesNo(
                    tr("Do you really want to override the existing file \n%1").arg(*newName),
                    tr("File Extension"),
                    {platform::MessageIcon::Critical, platform::DefaultAnswer::No}))
                continue;
            error = platform::replaceFile(from, to, source, taken);
        } else {
            // A free name, or one held by what the question does not see (a hidden
            // file, a folder, a link that leads nowhere), which this rename never
            // replaces: it refuses and says why.
            error = platform::renameFile(from, to);
        }
        if (!error.isEmpty()) {
            fail(from, error);
            continue;
        }
        renamed.insert(*newName, platform::entryIdentity(to));
    }
}

platform::Failures applyExtension(const QString &start, const ExtensionSettings &settings,
                                  bool recursive, const QStringList &selected,
                                  platform::UserPrompts *prompts)
{
    return walkForTool(
        start, recursive, selected, platform::NamePattern(QStringLiteral("*.*")),
        [&](const QString &folder, const QStringList &files, platform::Failures &failures) {
            renameFiles(folder, files, settings, prompts, failures);
        });
}

} // namespace vantaloop::tools
