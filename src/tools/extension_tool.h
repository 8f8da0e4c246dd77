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

// What a rename finds, read from the file system before anything is done. Every fact
// is about the entries themselves: a symbolic link is a file of its own, never the
// file it leads to.
struct RenameFacts {
    bool plainName = true;        // the new name is one name in the folder
    bool renamedThisPass = false; // the entry is a file this pass renamed to its name
    bool nameTaken = false;       // an entry answers to the new name
    bool findsItself = false;     // ...and it is the entry itself, respelled (letter case
                                  // alone differs, on a file system that ignores it)
    bool sameFile = false;        // ...another name of the same file (a hard link)
    bool linkToIt = false;        // ...the file the entry renamed, a link, leads to
    bool takenThisPass = false;   // ...a file this pass renamed there
    bool takenOrdinary = false;   // ...an ordinary file (or a link to one)
};

// What is done with one file, decided from the facts alone.
enum class RenameStep {
    Leave,         // renamed already in this pass
    NotAName,      // refused: the new name is not a file name
    Respell,       // a new spelling of its own name, nothing to ask
    SameFile,      // refused: two names of one file
    LinkToItself,  // refused: a link in the place of the file it leads to
    TakenThisPass, // refused: the file there had another name before this pass
    AskToReplace,  // the user decides; then only that very file is replaced
    Rename,        // a rename that never replaces what the question does not see
};
RenameStep renameStep(const RenameFacts &facts);

// The question asked when Recursive is ticked.
QString recursiveQuestion(const ExtensionSettings &settings, const QString &folder);

// Renames, in list order, the files of folder whose names end in the old extension,
// each as renameStep decides: a new name held by another ordinary file is replaced
// only when the user agrees, and then only that very file, unchanged since the
// question; a name held by anything the question does not see (a hidden file, a
// folder, a file that appeared meanwhile) or by a file this pass renamed there (K.JPG
// made K.gif before K.jpg comes to it) is never replaced. Failures are added to
// failures.
void renameFiles(const QString &folder, const QStringList &names, const ExtensionSettings &settings,
                 platform::UserPrompts *prompts, platform::Failures &failures);

// Apply: with Recursive, every file of start and of every folder below it; otherwise
// the selected files of start. The failures come back.
platform::Failures applyExtension(const QString &start, const ExtensionSettings &settings,
                                  bool recursive, const QStringList &selected,
                                  platform::UserPrompts *prompts);

} // namespace vantaloop::tools
