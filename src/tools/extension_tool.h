// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/message_list.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace vantaloop::platform {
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
// Names are entries: a symbolic link is a file of its own, never the file it leads
// to. A new name held by another ordinary file (a link to one included) is replaced
// only when the user agrees, and then only that very file, unchanged since the
// question; a name held by anything the question does not see (a hidden file, a
// folder, a file that appeared meanwhile) or by a file this pass renamed there (K.JPG
// made K.gif before K.jpg comes to it) is never replaced. A new name that finds
// the entry itself (letter case alone differs, on a file system that ignores it)
// respells it without a question; two names of one file (hard links) are left as
// they are. A file renamed in this pass is not renamed again. Failures are added to
// failures.
void renameFiles(const QString &folder, const QStringList &names, const ExtensionSettings &settings,
                 platform::UserPrompts *prompts, platform::Failures &failures);

// Apply: with Recursive, every file of start and of every folder below it; otherwise
// the selected files of start. The failures come back.
platform::Failures applyExtension(const QString &start, const ExtensionSettings &settings,
                                  bool recursive, const QStringList &selected,
                                  platform::UserPrompts *prompts);

} // namespace vantaloop::tools
