// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/tool_walk.h"

#include "platform/file_names.h"

#include <QDir>

namespace vantaloop::tools {

platform::Failures walkForTool(const QString &startFolder, bool recursive,
                               const QStringList &selected, const platform::NamePattern &pattern,
                               const FolderStep &step, const FolderLister &list)
{
    // The walk moves the current folder, so a relative start would lose its way.
    const QString start = QDir::toNativeSeparators(QDir(startFolder).absolutePath());
    platform::Failures failures;
    if (!recursive) {
        platform::setCurrentFolder(start);
        step(start, selected, failures);
        return failures;
    }
    // "This folder and the folders below it": a link to a folder may lead anywhere,
    // so the walk does not enter one.
    const FolderLister inTree = [&list](const QString &folder) {
        platform::FolderListing listing = list(folder);
        listing.folders.removeIf([](const platform::FolderEntry &entry) { return entry.link; });
        return listing;
    };
    const platform::Failures skipped = walkFolders(
        start,
        [&](const QString &folder, const platform::FolderListing &listing) {
            QStringList files;
            for (const platform::FolderEntry &file : listing.files) {
                if (pattern.matches(file.name))
                    files.append(file.name);
            }
            platform::setCurrentFolder(folder);
            step(folder, files, failures);
        },
        inTree);
    platform::setCurrentFolder(start);
    return skipped + failures;
}

} // namespace vantaloop::tools
