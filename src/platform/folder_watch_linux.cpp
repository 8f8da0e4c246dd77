// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_names.h"
#include "platform/folder_watch.h"

#include <QHash>
#include <QLoggingCategory>
#include <QSet>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantaloop::platform {

namespace {

Q_LOGGING_CATEGORY(watching, "vantaloop.watch")

// A file is complete when its writer closes it or when it is moved in whole; a new
// folder is reported at once. A file created empty and still open says nothing yet.
// The folder itself going (deleted, renamed away) is told too; IN_IGNORED and
// IN_UNMOUNT always are.
constexpr uint32_t Events =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr uint32_t SelfEvents = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;

// Which folder a path holds now: the device and inode of a folder there, links followed.
struct FolderIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FolderIdentity &) const = default;
};

std::optional<FolderIdentity> folderAt(const QString &path)
{
    struct stat status {};
    if (::stat(encodeFileName(path).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return std::nullopt;
    return FolderIdentity{status.st_dev, status.st_ino};
}

// The folder path is in; empty for the root.
QString parentOf(const QString &path)
{
    const qsizetype cut = path.lastIndexOf(u'/');
    if (cut < 0 || path.size() <= 1)
        return {};
    return cut == 0 ? QStringLiteral("/") : path.first(cut);
}

} // namespace

struct FolderWatch::Private {
    explicit Private(FolderWatch *watch)
        : q(watch)
    {
    }

    FolderWatch *q;
    int fd = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    // The watched paths: by watch descriptor, the descriptor of each, and the folder
    // each held when it was watched.
    QHash<int, QString> folderOf;
    QHash<QString, int> watchOf;
    QHash<QString, FolderIdentity> identityOf;
    // Watched paths whose folder went, until one stands there again.
    QSet<QString> waiting;
    // The nearest existing folder above each waited-for path, watched for its return.
    QHash<int, QString> anchorOf;
    QHash<QString, int> anchorWatchOf;
    QHash<QString, FolderIdentity> anchorIdentityOf;

    // Lets go of the system's watch unless the other role still needs it.
    void release(int wd, bool anchorRole)
    {
        if (anchorRole ? folderOf.contains(wd) : anchorOf.contains(wd))
            return;
        ::inotify_rm_watch(fd, wd);
    }

    // The path no longer holds the folder watched there: waited for from now on.
    void lose(int wd, bool systemLetGo)
    {
        const QString folder = folderOf.take(wd);
        watchOf.remove(folder);
        identityOf.remove(folder);
        if (!systemLetGo)
            release(wd, false);
        waiting.insert(folder);
    }

    void dropAnchor(const QString &path, bool systemLetGo)
    {
        const int wd = anchorWatchOf.take(path);
        anchorOf.remove(wd);
        anchorIdentityOf.remove(path);
        if (!systemLetGo)
            release(wd, true);
    }

    // Watches the nearest existing folder above each waited-for path, and no other;
    // false when one of those paths holds a folder again meanwhile.
    bool placeAnchors()
    {
        QHash<QString, FolderIdentity> wanted;
        for (const QString &path : std::as_const(waiting)) {
            for (QString above = parentOf(path); !above.isEmpty(); above = parentOf(above)) {
                if (const std::optional<FolderIdentity> folder = folderAt(above)) {
                    wanted.insert(above, *folder);
                    break;
                }
            }
        }
        const QStringList placed = anchorWatchOf.keys();
        for (const QString &path : placed) {
            const auto want = wanted.constFind(path);
            if (want == wanted.cend() || *want != anchorIdentityOf.value(path))
                dropAnchor(path, false);
        }
        for (auto above = wanted.cbegin(); above != wanted.cend(); ++above) {
            if (anchorWatchOf.contains(above.key()))
                continue;
            const int wd = ::inotify_add_watch(fd, encodeFileName(above.key()).constData(), Events);
            if (wd < 0)
                continue;
            anchorOf.insert(wd, above.key());
            anchorWatchOf.insert(above.key(), wd);
            anchorIdentityOf.insert(above.key(), above.value());
        }
        // A folder made at a waited-for path before its anchor was watched is told by
        // nothing: looked for once more.
        return std::none_of(waiting.cbegin(), waiting.cend(),
                            [](const QString &path) { return folderAt(path).has_value(); });
    }

    void readEvents()
    {
        // Room for many events at once, each name at most NAME_MAX bytes.
        alignas(inotify_event) char buffer[64 * 1024];
        bool recheck = false;
        // A receiver may watch anew (a list replaced): the rest of what was read is of
        // watches gone, whose numbers the new ones reuse.
        const int reading = fd;
        for (;;) {
            if (fd != reading)
                return;
            const ssize_t length = ::read(fd, buffer, sizeof buffer);
            if (length <= 0)
                break;
            for (ssize_t at = 0; at < length && fd == reading;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                at += ssize_t(sizeof(inotify_event) + event->len);
                if (event->mask & IN_Q_OVERFLOW) {
                    qCWarning(watching, "Too many changes at once: the folders are read again");
                    emit q->changesMissed();
                    recheck = true;
                    continue;
                }
                if (event->mask & SelfEvents) {
                    // The folder watched under a path went, or went elsewhere: the path
                    // holds it no more unless it is still (or again) the same folder.
                    const bool systemLetGo = (event->mask & IN_IGNORED) != 0;
                    const QString folder = folderOf.value(event->wd);
                    if (!folder.isEmpty() &&
                        (systemLetGo || folderAt(folder) != identityOf.value(folder)))
                        lose(event->wd, systemLetGo);
                    const QString anchor = anchorOf.value(event->wd);
                    if (!anchor.isEmpty() && systemLetGo)
                        dropAnchor(anchor, true);
                    recheck = true;
                    continue;
                }
                if (anchorOf.contains(event->wd) && (event->mask & IN_ISDIR))
                    recheck = true;
                const QString folder = folderOf.value(event->wd);
                if (folder.isEmpty() || event->len == 0)
                    continue;
                const QString name =
                    decodeFileName(QByteArrayView(event->name, qstrlen(event->name)));
                if (event->mask & IN_ISDIR) {
                    if (event->mask & (IN_CREATE | IN_MOVED_TO))
                        emit q->folderAppeared(folder, name);
                    continue;
                }
                if (event->mask & IN_CREATE) {
                    // A link is complete when it is made: a symbolic one, or another name
                    // for a file that exists already. A file just created waits for its
                    // writer to close it.
                    struct stat status {};
                    const QByteArray path = encodeFileName(folder) + '/' + event->name;
                    if (::lstat(path.constData(), &status) != 0 ||
                        (!S_ISLNK(status.st_mode) && status.st_nlink < 2))
                        continue;
                }
                emit q->fileCompleted(folder, name);
            }
        }
        if (recheck && fd == reading)
            takeBackReturned();
    }

    void takeBackReturned()
    {
        // Each pass may find a folder made while the anchors were placed.
        for (;;) {
            // Parents first: watching a folder that came back may take back those below it.
            QStringList back;
            for (const QString &path : std::as_const(waiting)) {
                if (folderAt(path))
                    back.append(path);
            }
            std::sort(back.begin(), back.end());
            for (const QString &path : std::as_const(back)) {
                if (!waiting.contains(path))
                    continue;
                if (q->watch(path))
                    emit q->folderReturned(path);
                else if (folderAt(path))
                    waiting.remove(path); // there again, but the system refuses to watch it
            }
            if (fd < 0 || placeAnchors())
                return;
        }
    }
};

FolderWatch::FolderWatch(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>(this))
{
}

FolderWatch::~FolderWatch()
{
    unwatchAll();
}

bool FolderWatch::watch(const QString &folder)
{
    if (d->watchOf.contains(folder))
        return true;
    if (d->fd < 0) {
        d->fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (d->fd < 0) {
            qCWarning(watching, "Cannot watch folders: %s", std::strerror(errno));
            return false;
        }
        d->notifier = std::make_unique<QSocketNotifier>(d->fd, QSocketNotifier::Read);
        connect(d->notifier.get(), &QSocketNotifier::activated, this, [this] { d->readEvents(); });
    }
    const int wd = ::inotify_add_watch(d->fd, encodeFileName(folder).constData(), Events);
    const std::optional<FolderIdentity> identity = folderAt(folder);
    if (wd < 0 || !identity) {
        qCWarning(watching, "Cannot watch %s: %s", qUtf8Printable(displayFileName(folder)),
                  std::strerror(wd < 0 ? errno : ENOTDIR));
        if (wd >= 0)
            d->release(wd, false);
        return false;
    }
    // One folder reached by two paths has one descriptor; the newer path names it.
    const QString older = d->folderOf.value(wd);
    d->watchOf.remove(older);
    d->identityOf.remove(older);
    d->folderOf.insert(wd, folder);
    d->watchOf.insert(folder, wd);
    d->identityOf.insert(folder, *identity);
    d->waiting.remove(folder);
    return true;
}

void FolderWatch::unwatchAll()
{
    // This may run inside the notifier's own signal: it goes once that returns.
    if (d->notifier) {
        d->notifier->setEnabled(false);
        d->notifier.release()->deleteLater();
    }
    if (d->fd >= 0)
        ::close(d->fd);
    d->fd = -1;
    d->folderOf.clear();
    d->watchOf.clear();
    d->identityOf.clear();
    d->waiting.clear();
    d->anchorOf.clear();
    d->anchorWatchOf.clear();
    d->anchorIdentityOf.clear();
}

int FolderWatch::count() const
{
    return int(d->watchOf.size());
}

} // namespace vantaloop::platform
