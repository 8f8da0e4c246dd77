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

RenameStep renameStep(const RenameFacts &facts)
{
    if (!facts.plainName)
        return RenameStep::NotAName;
    if (facts.renamedThisPass)
        return RenameStep::Leave;
    if (!facts.nameTaken)
        return RenameStep::Rename;
    if (facts.findsItself)
        return RenameStep::Respell;
    if (facts.sameFile)
        return RenameStep::SameFile;
    // A link put in the place of the file it leads to would lead to itself, and the
    // file would be lost whatever the answer meant.
    if (facts.linkToIt)
        return RenameStep::LinkToItself;
    // Replacing a file this pass put there would lose a file the user was never
    // asked about.
    if (facts.takenThisPass)
        return RenameStep::TakenThisPass;
    if (facts.takenOrdinary)
        return RenameStep::AskToReplace;
    // Held by what the question does not see (a hidden file, a folder, a link that
    // leads nowhere): the rename refuses and says why.
    return RenameStep::Rename;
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
    for (const QString &name : names) {
        const std::optional<QString> newName = renamedName(name, settings);
        if (!newName || *newName == name)
            continue;
        const QString from = platform::joinPath(folder, name);
        const QString to = platform::joinPath(folder, *newName);
        RenameFacts facts;
        facts.plainName = isPlainName(*newName);
        platform::EntryIdentity source;
        platform::EntryIdentity taken;
        if (facts.plainName) {
            source = platform::entryIdentity(from);
            facts.renamedThisPass = renamed.contains(name) && renamed.value(name).sameFile(source);
            taken = platform::entryIdentity(to);
            facts.nameTaken = taken.exists();
        }
        if (facts.nameTaken && !facts.renamedThisPass) {
            facts.findsItself = platform::caselessCompare(name, *newName) == 0 &&
                                !platform::folderHoldsName(folder, *newName);
            facts.sameFile = taken.sameFile(source);
            facts.linkToIt = platform::leadsTo(from, taken);
            facts.takenThisPass = madeThisPass(taken);
            facts.takenOrdinary = platform::isOrdinaryFile(to);
        }
        QString error;
        switch (renameStep(facts)) {
        case RenameStep::Leave:
            continue;
        case RenameStep::NotAName:
            error = tr("\"%1\" is not a file name.").arg(*newName);
            break;
        case RenameStep::Respell:
            error = platform::respellFile(from, to);
            break;
        case RenameStep::SameFile:
            error =
                tr("\"%1\" is another name of the same file; nothing was renamed.").arg(*newName);
            break;
        case RenameStep::LinkToItself:
            error = tr("It is a link to \"%1\", which it would replace; nothing was renamed.")
                        .arg(*newName);
            break;
        case RenameStep::TakenThisPass:
            error = tr("Another file was just renamed to \"%1\"; this one was left as it is.")
                        .arg(*newName);
            break;
        case RenameStep::AskToReplace:
            if (!prompts->askYesNo(
                    tr("Do you really want to override the existing file \n%1").arg(*newName),
                    tr("File Extension"),
                    {platform::MessageIcon::Critical, platform::DefaultAnswer::No}))
                continue;
            error = platform::replaceFile(from, to, source, taken);
            break;
        case RenameStep::Rename:
            error = platform::renameFile(from, to);
            break;
        }
        if (!error.isEmpty()) {
            failures.append({from, error});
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
