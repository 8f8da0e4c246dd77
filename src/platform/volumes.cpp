// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/volumes.h"

#include <QDir>
#include <QStorageInfo>

namespace vantaloop::platform {

namespace {
#ifdef Q_OS_WIN
// Windows paths match drive roots without regard to case; Linux paths match with it.
constexpr Qt::CaseSensitivity pathCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity pathCase = Qt::CaseSensitive;
#endif
} // namespace

bool SystemVolumes::systemVolumeReady(const QString &path)
{
    const QStorageInfo volume(path);
    return volume.isValid() && volume.isReady();
}

QString driveOf(const QList<Drive> &drives, const QString &path)
{
    // A trailing separator is appended so that a path naming a root exactly, such as /media/disk,
    // still matches the root /media/disk/.
    const QString native = QDir::toNativeSeparators(path) + QDir::separator();
    QString best;
    for (const Drive &drive : drives) {
        const QString root = QDir::toNativeSeparators(drive.root);
        // The longest matching root wins. For /media/disk/a.jpg, both / and /media/disk/ match,
        // and /media/disk/ is kept; with no match the result is empty.
        if (native.startsWith(root, pathCase) && root.size() > best.size())
            best = drive.root;
    }
    return best;
}

} // namespace vantaloop::platform
