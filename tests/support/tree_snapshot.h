// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/file_names.h"
#include "platform/folder_listing.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace vantaloop::testing {

// The names of a folder's entries as bytes, in the order readdir gives them; nothing
// when it cannot be read.
inline std::optional<QList<QByteArray>> entryNames(const QByteArray &folder)
{
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return std::nullopt;
    QList<QByteArray> names;
    while (const dirent *entry = ::readdir(dir)) {
        if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
            names.append(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

// Every entry below folder, links not followed, by its path relative to folder (names
// decoded as the program decodes them, so a Latin-1 name stays itself), with what it
// is: a file's permissions, its user.DOSATTRIB value and its content, a link's
// target, a folder's permissions. Taken before and after a scenario, it shows that
// nothing changed but what should have, and that nothing was lost.
inline QMap<QString, QString> treeSnapshot(const QString &folder, const QString &prefix = {})
{
    QMap<QString, QString> entries;
    const QByteArray base = platform::encodeFileName(folder) + '/';
    const std::optional<QList<QByteArray>> names = entryNames(base);
    if (!names)
        return {{prefix.isEmpty() ? QStringLiteral(".") : prefix, QStringLiteral("<unreadable>")}};
    for (const QByteArray &name : *names) {
        const QByteArray path = base + name;
        const QString key = prefix + platform::decodeFileName(name);
        struct stat info {};
        if (::lstat(path.constData(), &info) != 0)
            continue;
        const QString mode = QString::number(info.st_mode & 07777, 8);
        if (S_ISLNK(info.st_mode)) {
            char target[4096];
            const ssize_t length = ::readlink(path.constData(), target, sizeof target);
            entries.insert(
                key, QStringLiteral("link -> ") +
                         platform::decodeFileName(QByteArrayView(target, length > 0 ? length : 0)));
        } else if (S_ISDIR(info.st_mode)) {
            entries.insert(key, QStringLiteral("folder %1").arg(mode));
            entries.insert(treeSnapshot(platform::decodeFileName(path), key + u'/'));
        } else {
            char attribute[256];
            const ssize_t length =
                ::lgetxattr(path.constData(), "user.DOSATTRIB", attribute, sizeof attribute);
            QByteArray content;
            const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            char buffer[4096];
            for (ssize_t n = 0; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
                content.append(buffer, n);
            if (fd >= 0)
                ::close(fd);
            entries.insert(
                key, QStringLiteral("file %1 dosattrib=%2 content=%3")
                         .arg(mode,
                              length >= 0
                                  ? QString::fromLatin1(QByteArray(attribute, int(length)).toHex())
                                  : QStringLiteral("none"),
                              fd >= 0 ? QString::fromLatin1(content.toPercentEncoding())
                                      : QStringLiteral("<unreadable>")));
        }
    }
    return entries;
}

// A tree made from entries, each "path=content" (a file), "path->target" (a symbolic
// link), "path==other" (a second name of the file other, a hard link) or "path/" (a
// folder). Paths may hold characters that stand for bytes which are not UTF-8
// (platform::decodeFileName). False when an entry could not be made.
inline bool makeTree(const QString &folder, const QStringList &entries)
{
    const auto encoded = [&folder](const QString &relative) {
        return platform::encodeFileName(folder + u'/' + relative);
    };
    const auto makeParents = [&](const QString &relative) {
        const QStringList parts = relative.split(u'/');
        QString path;
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
            path += (i ? QStringLiteral("/") : QString()) + parts.at(i);
            ::mkdir(encoded(path).constData(), 0755);
        }
    };
    for (const QString &entry : entries) {
        if (entry.endsWith(u'/')) {
            makeParents(entry);
            continue;
        }
        if (const qsizetype at = entry.indexOf(QStringLiteral("==")); at > 0) {
            makeParents(entry.first(at));
            if (::link(encoded(entry.sliced(at + 2)).constData(),
                       encoded(entry.first(at)).constData()) != 0)
                return false;
            continue;
        }
        if (const qsizetype at = entry.indexOf(QStringLiteral("->")); at > 0) {
            makeParents(entry.first(at));
            if (::symlink(platform::encodeFileName(entry.sliced(at + 2)).constData(),
                          encoded(entry.first(at)).constData()) != 0)
                return false;
            continue;
        }
        const qsizetype at = entry.indexOf(u'=');
        const QString path = at < 0 ? entry : entry.first(at);
        const QByteArray content = at < 0 ? QByteArray() : entry.sliced(at + 1).toUtf8();
        makeParents(path);
        const int fd =
            ::open(encoded(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        const bool written =
            ::write(fd, content.constData(), size_t(content.size())) == ssize_t(content.size());
        ::close(fd);
        if (!written)
            return false;
    }
    return true;
}

// Removes everything below folder, whatever bytes the names hold (Qt's own removal
// cannot take a name that is not UTF-8).
inline void emptyTree(const QString &folder)
{
    const QByteArray base = platform::encodeFileName(folder) + '/';
    for (const QByteArray &name : entryNames(base).value_or(QList<QByteArray>())) {
        struct stat info {};
        if (::lstat((base + name).constData(), &info) == 0 && S_ISDIR(info.st_mode)) {
            ::chmod((base + name).constData(), 0700);
            emptyTree(platform::decodeFileName(base + name));
            ::rmdir((base + name).constData());
        } else {
            ::unlink((base + name).constData());
        }
    }
}

// Adds links that lead nowhere (looping: each to itself) to folder until readdir gives
// one of them last, whatever order the file system keeps: the case where a reader that
// trusts errno after its loop takes a failed look at the link for a failed read. False
// when none came last within fifty.
inline bool endWithBrokenLink(const QString &folder, bool looping)
{
    const QByteArray base = platform::encodeFileName(folder) + '/';
    for (int i = 0; i < 50; ++i) {
        const QByteArray name = "broken" + QByteArray::number(i);
        if (::symlink(looping ? name.constData() : "nowhere", (base + name).constData()) != 0)
            return false;
        const std::optional<QList<QByteArray>> names = entryNames(base);
        if (!names)
            return false;
        if (names->last().startsWith("broken"))
            return true;
    }
    return false;
}

// The names of a folder's files, in the file list's order.
inline QStringList listedFiles(const QString &folder)
{
    QStringList names;
    for (const platform::FolderEntry &file : platform::listFolderNames(folder).files)
        names.append(file.name);
    return names;
}

// A folder made from entries (makeTree), snapshotted as made; emptied at the end
// whatever its names.
struct Tree {
    QTemporaryDir dir;
    QMap<QString, QString> before;

    explicit Tree(const QStringList &entries)
    {
        if (!makeTree(dir.path(), entries))
            qFatal("the test folder could not be made");
        before = treeSnapshot(dir.path());
    }
    ~Tree() { emptyTree(dir.path()); }
    Tree(const Tree &) = delete;
    Tree &operator=(const Tree &) = delete;
    QString path(const QString &relative = {}) const
    {
        return relative.isEmpty() ? dir.path() : dir.path() + u'/' + relative;
    }
    QMap<QString, QString> now() const { return treeSnapshot(dir.path()); }
    // The snapshot expected: "new<old" holds what old held before, any other entry is
    // as it was; nothing else is there.
    QMap<QString, QString> expected(const QStringList &after) const
    {
        QMap<QString, QString> entries;
        for (const QString &entry : after) {
            const QString name = entry.section(u'<', 0, 0);
            entries.insert(name, before.value(entry.contains(u'<') ? entry.section(u'<', 1) : name,
                                              QStringLiteral("<not there before>")));
        }
        return entries;
    }
    QStringList files() const { return listedFiles(path()); }
};

} // namespace vantaloop::testing
