// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "browse/folder_walk.h"
#include "platform/message_list.h"
#include "platform/name_pattern.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace vantaloop::tools {

// What a tool does in one visited folder: the names of the files it is to work on, in
// list order. It adds what failed to failures.
using FolderStep = std::function<void(const QString &folder, const QStringList &files,
                                      platform::Failures &failures)>;

// The file tools' walk. Recursive: the start folder and every folder below it that the
// folder list shows, links to folders left out (they lead out of the tree), depth first (each
// folder after all folders below it, subfolders in name order, the start folder last), with every
// file of each that the pattern lets through, hidden and system files included. Otherwise the start
// folder alone, with the selected files. Each visited folder is the current folder while its step
// runs, so the walk ends with the start folder current. Folders that cannot be read
// are passed over and named among the failures, which come back in the order met.
platform::Failures walkForTool(const QString &start, bool recursive, const QStringList &selected,
                               const platform::NamePattern &pattern, const FolderStep &step,
                               const FolderLister &list = platform::listFolderNames);

} // namespace vantaloop::tools
