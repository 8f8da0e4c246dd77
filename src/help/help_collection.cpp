// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/help_collection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vantaloop {

namespace {

// Translations are looked up under the context "HelpCollection", the one the messages below are
// listed under.
QString tr(const char *text)
{
    return QCoreApplication::translate("HelpCollection", text);
}

// A copy is current when it has the original's size and modification time, which the
// copy is given below.
bool isCurrent(const QFileInfo &original, const QFileInfo &copy)
{
    // A copy that is missing or is a folder fails isFile and is made again; editing the original
    // changes its time, so the next call copies it again.
    return copy.isFile() && copy.size() == original.size() &&
           copy.lastModified() == original.lastModified();
}

bool copyFile(const QFileInfo &original, const QString &target, QString *error)
{
    // QFile::copy does not overwrite an existing file, so a stale copy is removed first; should
    // the removal fail, the copy below fails and reports it.
    QFile::remove(target);
    QFile source(original.absoluteFilePath());
    if (!source.copy(target)) {
        *error = tr("\"%1\" could not be copied to \"%2\": %3")
                     .arg(QDir::toNativeSeparators(original.absoluteFilePath()),
                          QDir::toNativeSeparators(target), source.errorString());
        return false;
    }
    QFile copy(target);
    // The help reads the copy; only the search index beside it is written.
    copy.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    // Setting the time needs an open file. Should the open fail, the copy keeps its own time, and
    // isCurrent sends it through again on the next call.
    if (copy.open(QIODevice::ReadWrite))
        copy.setFileTime(original.lastModified(), QFileDevice::FileModificationTime);
    return true;
}

} // namespace

QString copyHelpCollection(const QString &collection, const QString &cacheFolder, QString *error)
{
    const QFileInfo info(collection);
    if (!info.isFile()) {
        *error = tr("The help collection \"%1\" is missing.")
                     .arg(QDir::toNativeSeparators(info.absoluteFilePath()));
        return {};
    }
    if (!QDir().mkpath(cacheFolder)) {
        *error = tr("The folder \"%1\" could not be created.")
                     .arg(QDir::toNativeSeparators(cacheFolder));
        return {};
    }
    const QDir cache(cacheFolder);
    QFileInfoList files = info.dir().entryInfoList({QStringLiteral("*.qch")}, QDir::Files);
    // The collection goes first, then every .qch file in its folder; an original that cannot be
    // copied ends the loop with *error set, and the copies made before it stay.
    files.prepend(info);
    for (const QFileInfo &original : std::as_const(files)) {
        const QString target = cache.filePath(original.fileName());
        if (!isCurrent(original, QFileInfo(target)) && !copyFile(original, target, error))
            return {};
    }
    return cache.filePath(info.fileName());
}

} // namespace vantaloop
