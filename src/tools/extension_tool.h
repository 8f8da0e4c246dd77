// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace vantaloop {
class UserPrompts;
}

namespace vantaloop::tools {

// The change-extension tool's settings: the extensions as typed, without their dot.
struct ExtensionSettings {
    QString from;
    QString to;
};

// The name a file gets: the name without its old ending ("." and the old extension,
// any letter case), then "." and the new extension as typed. Nothing when the name
// does not end so, or when the old extension is empty.
std::optional<QString> renamedName(const QString &name, const ExtensionSettings &settings);

// The question asked when Recursive is ticked.
QString recursiveQuestion(const ExtensionSettings &settings, const QString &folder);

// Renames, in list order, the files of folder whose names end in the old extension.
// A new name held by another ordinary file is replaced only when the user agrees; a
// name that differs only in letter case, or a new name that finds the very file
// renamed, asks nothing; a name held by anything the question does not see (a hidden
// file, a folder, a file that appeared meanwhile) is never replaced. Failures are
// added to failures as "path: reason".
void renameFiles(const QString &folder, const QStringList &names, const ExtensionSettings &settings,
                 UserPrompts *prompts, QStringList &failures);

// Apply: with Recursive, every file of start and of every folder below it; otherwise
// the selected files of start. The failures come back.
QStringList applyExtension(const QString &start, const ExtensionSettings &settings, bool recursive,
                           const QStringList &selected, UserPrompts *prompts);

} // namespace vantaloop::tools
