// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

namespace vantaloop::platform {

class NamePattern;

struct FolderEntry {
    QString name;
    bool hidden = false; // a name starting with "." or the hidden or system attribute
    bool link = false;   // a symbolic link, listed as what it leads to
};

// One folder's subfolders and files, each sorted by name ignoring letter case.
struct FolderListing {
    bool ok = false;
    QString error; // why the folder could not be read
    QList<FolderEntry> folders;
    QList<FolderEntry> files;
    // What the folder is, whatever path reached it; 0 where the system does not say.
    quint64 device = 0;
    quint64 inode = 0;
};

FolderListing listFolder(const QString &path);

// The same, where only names matter: where the attributes cost a read of their own
// (Linux), a file counts as hidden by its name alone. For walks that take hidden
// and system files too.
FolderListing listFolderNames(const QString &path);

// The same, the attributes read only for the files whose names pattern takes, the
// others hidden by their names alone: for a walk that takes only those, which spares
// a read for every other file.
FolderListing listFolderFor(const QString &path, const NamePattern &pattern);

} // namespace vantaloop::platform
