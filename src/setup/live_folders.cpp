// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/live_folders.h"

#include "browse/folder_walk.h"
#include "platform/file_probe.h"
#include "platform/user_prompts.h"
#include "player/playback_controller.h"
#include "slides/slide_list_model.h"

#include <QDateTime>
#include <QSet>
#include <algorithm>

namespace vantaloop {

LiveFolders::LiveFolders(SlideListModel *list, PlaybackController *playback,
                         platform::UserPrompts *prompts, QObject *parent)
    : QObject(parent)
    , m_list(list)
    , m_playback(playback)
    , m_prompts(prompts)
    , m_watch(this)
{
    connect(m_list, &QAbstractItemModel::modelReset, this, &LiveFolders::listReplaced);
    connect(&m_watch, &platform::FolderWatch::fileCompleted, this, &LiveFolders::fileCompleted);
    connect(&m_watch, &platform::FolderWatch::folderAppeared, this, &LiveFolders::folderAppeared);
    connect(&m_watch, &platform::FolderWatch::folderReturned, this, &LiveFolders::folderReturned);
    connect(&m_watch, &platform::FolderWatch::changesMissed, this, &LiveFolders::catchUp);
}

void LiveFolders::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    if (on) {
        for (const FileSource::Origin &origin : std::as_const(m_origins))
            watchOrigin(origin);
    } else {
        m_watch.unwatchAll();
        m_watched.clear();
    }
}

void LiveFolders::cameFrom(const QList<FileSource::Origin> &origins)
{
    m_origins += origins;
    if (m_on) {
        for (const FileSource::Origin &origin : origins)
            watchOrigin(origin);
    }
}

void LiveFolders::listReplaced()
{
    // A list opened from a file (or a new, empty one): its entries' folders, each
    // alone. Its entries were not gathered by a type filter, so any picture joins.
    m_origins.clear();
    m_fullSaid = false;
    QSet<QString> folders;
    for (const QString &path : m_list->paths()) {
        const QString folder = FileSource::folderOf(path);
        if (!folder.isEmpty() && !folders.contains(folder)) {
            folders.insert(folder);
            m_origins.append({folder, false, FileSource::everyTypePattern()});
        }
    }
    if (m_on) {
        m_watch.unwatchAll();
        m_watched.clear();
        for (const FileSource::Origin &origin : std::as_const(m_origins))
            watchOrigin(origin);
    }
}

void LiveFolders::watchOrigin(const FileSource::Origin &origin)
{
    if (!origin.recursive) {
        watchFolder(origin.folder, false, origin.pattern);
        return;
    }
    // Only the folders matter here: no file's attributes are read.
    walkFolders(
        origin.folder,
        [&](const QString &folder, const platform::FolderListing &) {
            watchFolder(folder, true, origin.pattern);
        },
        platform::listFolderNames);
}

void LiveFolders::watchFolder(const QString &folder, bool recursive, const QString &pattern)
{
    const bool known = m_watched.contains(folder);
    Watched &watched = m_watched[folder];
    if (!known)
        watched.sinceNs = QDateTime::currentMSecsSinceEpoch() * 1'000'000 - ArrivalSlackNs;
    watched.recursive = watched.recursive || recursive;
    if (watched.pattern.isEmpty())
        watched.pattern = pattern;
    else if (!pattern.isEmpty() && !watched.pattern.split(u';').contains(pattern))
        watched.pattern += u';' + pattern;
    m_watch.watch(folder);
}

void LiveFolders::fileCompleted(const QString &folder, const QString &name)
{
    const auto watched = m_watched.constFind(folder);
    if (watched == m_watched.cend())
        return;
    const QString path = platform::joinPath(folder, name);
    if (platform::isOrdinaryFile(path) &&
        FileSource::takes(platform::NamePattern(watched->pattern), {name}))
        join(path);
}

void LiveFolders::folderAppeared(const QString &folder, const QString &name)
{
    const auto watched = m_watched.constFind(folder);
    const QString below = platform::joinPath(folder, name);
    if (watched == m_watched.cend() || !watched->recursive || platform::isHiddenOrSystem(below))
        return;
    // A folder moved in may hold pictures already, and files may have been written
    // into a new one before it was watched.
    arrived(below, *watched);
}

void LiveFolders::folderReturned(const QString &folder)
{
    // The path the user chose holds a folder again (made anew, renamed or moved back,
    // its disk put in again): what it holds is new to the list.
    const auto watched = m_watched.constFind(folder);
    if (watched != m_watched.cend())
        arrived(folder, *watched);
}

void LiveFolders::arrived(const QString &top, const Watched &as)
{
    // A copy: watching the folders below changes what m_watched holds, as may be in it.
    const Watched watched = as;
    const platform::NamePattern pattern(watched.pattern);
    const auto take = [&](const QString &folder, const platform::FolderListing &listing) {
        for (const platform::FolderEntry &file : listing.files) {
            if (FileSource::takes(pattern, file))
                join(platform::joinPath(folder, file.name));
        }
    };
    if (!watched.recursive) {
        take(top, platform::listFolderFor(top, pattern));
        return;
    }
    walkFolders(
        top,
        [&](const QString &inner, const platform::FolderListing &listing) {
            watchFolder(inner, true, watched.pattern);
            take(inner, listing);
        },
        FileSource::listerFor(pattern));
}

void LiveFolders::catchUp()
{
    // What was in the folders before they were watched stays out, as it was: a picture
    // the user took out of the list does not come back.
    const QHash<QString, Watched> watched = m_watched;
    for (auto folder = watched.cbegin(); folder != watched.cend(); ++folder) {
        const platform::NamePattern pattern(folder->pattern);
        const platform::FolderListing listing = platform::listFolderFor(folder.key(), pattern);
        for (const platform::FolderEntry &file : listing.files) {
            const QString path = platform::joinPath(folder.key(), file.name);
            if (FileSource::takes(pattern, file) && platform::arrivedNs(path) >= folder->sinceNs)
                join(path);
        }
        for (const platform::FolderEntry &below : listing.folders) {
            if (!m_watched.contains(platform::joinPath(folder.key(), below.name)))
                folderAppeared(folder.key(), below.name);
        }
    }
}

bool LiveFolders::join(const QString &path)
{
    // A picture written again (edited, saved over) is in the list already.
    const QStringList &paths = m_list->paths();
    const auto [from, to] =
        std::equal_range(paths.cbegin(), paths.cend(), path, SlideListModel::lessThan);
    if (std::find(from, to, path) != to)
        return false;
    if (m_list->count() >= SlideListModel::MaxEntries) {
        if (!m_fullSaid)
            m_prompts->showMessage(tr("The slide list holds at most %1 entries: pictures that "
                                      "appear in the watched folders are not added.")
                                       .arg(SlideListModel::MaxEntries),
                                   QString(), platform::MessageIcon::Exclamation);
        m_fullSaid = true;
        return false;
    }
    if (!m_playback->joinEntry(path))
        return false;
    emit entryJoined(path);
    return true;
}

} // namespace vantaloop
