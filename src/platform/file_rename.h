// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QString>

namespace vantaloop::platform {

// What a name in a folder holds, seen without following a symbolic link: a link is a
// file of its own here, never the file it leads to. Two identities are one file when
// device and inode agree; the size and the time of the last write tell a change.
struct EntryIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1; // -1: nothing holds the name
    qint64 modifiedNs = 0;

    bool exists() const { return size >= 0; }
    bool sameFile(const EntryIdentity &other) const
    {
        return exists() && other.exists() && device == other.device && inode == other.inode;
    }
    bool operator==(const EntryIdentity &) const = default;
};
EntryIdentity entryIdentity(const QString &path);

// True when path, links followed, leads to the file of that identity: a symbolic link
// to it, or the file itself.
bool leadsTo(const QString &path, const EntryIdentity &file);

// True when folder has an entry of exactly this name (the same bytes, letter case
// included), not merely one that the file system would find under it.
bool folderHoldsName(const QString &folder, const QString &name);

// Renames the file from to the name to, in the same folder, and never replaces
// anything that holds that name (a file of any kind, a link or a folder), also when
// it appears between a check and the rename: the file keeps its name and the reason
// comes back. A file system that can refuse neither way (no RENAME_NOREPLACE, no hard
// links) is checked just before the rename instead. Empty on success.
QString renameFile(const QString &from, const QString &to);

// Gives a file another spelling of its own name (letter case alone differs, on a file
// system that ignores it, where a direct rename would do nothing), through a free
// temporary name and without replacing anything. Empty on success.
QString respellFile(const QString &from, const QString &to);

// Puts the file from in the place of the file at to, the one the user agreed to lose:
// only while to still holds replaced (the same file, unchanged) and from still holds
// source. Otherwise nothing is replaced and changedMeanwhile() comes back. Empty on
// success.
QString replaceFile(const QString &from, const QString &to, const EntryIdentity &source,
                    const EntryIdentity &replaced);

inline QString changedMeanwhile()
{
    return QCoreApplication::translate(
        "FileRename", "The file of the new name changed before it could be replaced; both files "
                      "were kept.");
}

} // namespace vantaloop::platform
