// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_names.h"
#include "platform/file_rename.h"
#include "platform/name_pattern.h"
#include "platform/rename_calls_linux.h"

#include <QRandomGenerator>
#include <cerrno>
#include <cstdio> // renameat2 and its flags (glibc 2.28 and later)
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vantaloop::platform {

namespace {

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

RenameCallHook &hook()
{
    static RenameCallHook installed;
    return installed;
}

// Runs one of the rename calls; 0 on success, otherwise its errno.
int call(RenameCall kind, const QByteArray &from, const QByteArray &to)
{
    if (hook()) {
        if (const int faked = hook()(kind, from, to))
            return faked;
    }
    int result = 0;
    switch (kind) {
    case RenameCall::NoReplace:
    case RenameCall::Exchange:
        result = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(),
                             kind == RenameCall::NoReplace ? RENAME_NOREPLACE : RENAME_EXCHANGE);
        break;
    case RenameCall::Link:
        result = ::link(from.constData(), to.constData());
        break;
    case RenameCall::Replace:
        result = ::rename(from.constData(), to.constData());
        break;
    }
    return result == 0 ? 0 : errno;
}

// The flag is unknown to the file system (or to the kernel).
bool flagRefused(int error)
{
    return error == EINVAL || error == ENOSYS || error == ENOTSUP;
}

// The file system keeps no hard links.
bool linksRefused(int error)
{
    return error == EPERM || error == ENOTSUP || error == ENOSYS;
}

EntryIdentity identityOf(const QByteArray &path)
{
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0)
        return {};
    return {quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
            qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

// Renames without replacing anything; 0 or the errno.
int moveNoReplace(const QByteArray &from, const QByteArray &to)
{
    int error = call(RenameCall::NoReplace, from, to);
    if (error == 0 || !flagRefused(error))
        return error;
    // A second name made with link(2) never replaces anything either; the old name
    // goes once the new one stands.
    error = call(RenameCall::Link, from, to);
    if (error == 0) {
        if (::unlink(from.constData()) == 0)
            return 0;
        error = errno;
        ::unlink(to.constData());
        return error;
    }
    if (!linksRefused(error))
        return error;
    // Neither (FAT through FUSE, some network file systems): the name is checked just
    // before the rename; a file that appears in between is replaced, the one race
    // left there.
    struct stat info {};
    if (::lstat(to.constData(), &info) == 0)
        return EEXIST;
    if (errno != ENOENT)
        return errno;
    return call(RenameCall::Replace, from, to);
}

} // namespace

RenameCallHook setRenameCallHook(RenameCallHook hook)
{
    return std::exchange(platform::hook(), std::move(hook));
}

EntryIdentity entryIdentity(const QString &path)
{
    return identityOf(encodeFileName(path));
}

bool leadsTo(const QString &path, const EntryIdentity &file)
{
    struct stat info {};
    return file.exists() && ::stat(encodeFileName(path).constData(), &info) == 0 &&
           quint64(info.st_dev) == file.device && quint64(info.st_ino) == file.inode;
}

bool folderHoldsName(const QString &folder, const QString &name)
{
    DIR *dir = ::opendir(encodeFileName(folder).constData());
    if (!dir)
        return false;
    const QByteArray wanted = encodeFileName(name);
    bool found = false;
    while (const dirent *entry = ::readdir(dir)) {
        if (wanted == entry->d_name) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

QString renameFile(const QString &from, const QString &to)
{
    const int error = moveNoReplace(encodeFileName(from), encodeFileName(to));
    return error == 0 ? QString() : reason(error);
}

QString respellFile(const QString &from, const QString &to)
{
    const QByteArray source = encodeFileName(from);
    const QByteArray target = encodeFileName(to);
    const qsizetype slash = from.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QStringLiteral(".") : from.first(slash);
    // A direct rename finds the file itself under the new spelling and does nothing
    // (or refuses, without replacing): the file goes to a free name first.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray parked = encodeFileName(joinPath(
            folder, QStringLiteral(".vantaloop-rename-%1")
                        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))));
        int error = moveNoReplace(source, parked);
        if (error == EEXIST)
            continue;
        if (error != 0)
            return reason(error);
        error = moveNoReplace(parked, target);
        if (error == 0)
            return {};
        if (moveNoReplace(parked, source) != 0) {
            return QCoreApplication::translate("FileRename", "%1; the file is now named %2")
                .arg(reason(error), decodeFileName(parked));
        }
        return reason(error);
    }
    return reason(EEXIST);
}

QString replaceFile(const QString &from, const QString &to, const EntryIdentity &source,
                    const EntryIdentity &replaced)
{
    const QByteArray moved = encodeFileName(from);
    const QByteArray target = encodeFileName(to);
    // The two names swap their files in one step; only then is the file that came
    // back checked to be the one the user agreed to lose, and removed. Anything else
    // is swapped back.
    int error = call(RenameCall::Exchange, moved, target);
    if (error == 0) {
        QString why;
        if (identityOf(target).sameFile(source) && identityOf(moved) == replaced) {
            if (::unlink(moved.constData()) == 0)
                return {};
            why = reason(errno);
        } else {
            why = changedMeanwhile();
        }
        if (call(RenameCall::Exchange, moved, target) != 0) {
            return QCoreApplication::translate("FileRename",
                                               "%1; the two files now have each other's names")
                .arg(why);
        }
        return why;
    }
    if (error == ENOENT && identityOf(moved).sameFile(source)) {
        // The file to replace is gone already: nothing stands in the way.
        return renameFile(from, to);
    }
    if (!flagRefused(error))
        return reason(error);
    // No exchange on this file system: checked again at the last moment, then
    // replaced; a change between the two is the race left there.
    if (identityOf(target) != replaced || !identityOf(moved).sameFile(source))
        return changedMeanwhile();
    error = call(RenameCall::Replace, moved, target);
    return error == 0 ? QString() : reason(error);
}

} // namespace vantaloop::platform
