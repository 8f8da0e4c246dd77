// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_names.h"
#include "platform/folder_watch.h"

#include <QHash>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantaloop::platform {

namespace {

Q_LOGGING_CATEGORY(watching, "vantaloop.watch")

// A file is complete when its writer closes it or when it is moved in whole; a new
// folder is reported at once. A file created empty and still open says nothing yet.
constexpr uint32_t Events = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_ONLYDIR;

} // namespace

struct FolderWatch::Private {
    int fd = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    QHash<int, QString> folderOf; // by watch descriptor
    QHash<QString, int> watchOf;
};

FolderWatch::FolderWatch(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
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
        connect(d->notifier.get(), &QSocketNotifier::activated, this, [this] {
            // Room for many events at once, each name at most NAME_MAX bytes.
            alignas(inotify_event) char buffer[64 * 1024];
            for (;;) {
                const ssize_t length = ::read(d->fd, buffer, sizeof buffer);
                if (length <= 0)
                    return;
                for (ssize_t at = 0; at < length;) {
                    const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                    at += ssize_t(sizeof(inotify_event) + event->len);
                    if (event->mask & IN_Q_OVERFLOW) {
                        qCWarning(watching, "Too many changes at once: the folders are read "
                                            "again");
                        emit changesMissed();
                        continue;
                    }
                    const QString folder = d->folderOf.value(event->wd);
                    if (event->mask & IN_IGNORED) {
                        d->folderOf.remove(event->wd);
                        if (d->watchOf.value(folder, -1) == event->wd)
                            d->watchOf.remove(folder);
                        continue;
                    }
                    if (folder.isEmpty() || event->len == 0)
                        continue;
                    const QString name =
                        decodeFileName(QByteArrayView(event->name, qstrlen(event->name)));
                    if (event->mask & IN_ISDIR) {
                        if (event->mask & (IN_CREATE | IN_MOVED_TO))
                            emit folderAppeared(folder, name);
                        continue;
                    }
                    if (event->mask & IN_CREATE) {
                        // A link is complete when it is made: a symbolic one, or another
                        // name for a file that exists already. A file just created
                        // waits for its writer to close it.
                        struct stat status {};
                        const QByteArray path = encodeFileName(folder) + '/' + event->name;
                        if (::lstat(path.constData(), &status) != 0 ||
                            (!S_ISLNK(status.st_mode) && status.st_nlink < 2))
                            continue;
                    }
                    emit fileCompleted(folder, name);
                }
            }
        });
    }
    const int wd = ::inotify_add_watch(d->fd, encodeFileName(folder).constData(), Events);
    if (wd < 0) {
        qCWarning(watching, "Cannot watch %s: %s", qUtf8Printable(displayFileName(folder)),
                  std::strerror(errno));
        return false;
    }
    // One folder reached by two paths has one descriptor; the newer path names it.
    d->watchOf.remove(d->folderOf.value(wd));
    d->folderOf.insert(wd, folder);
    d->watchOf.insert(folder, wd);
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
}

int FolderWatch::count() const
{
    return int(d->watchOf.size());
}

} // namespace vantaloop::platform
