// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/volumes.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace vantaloop::platform {

QList<Drive> SystemVolumes::drives() const
{
    QList<Drive> drives;
    for (const QFileInfo &drive : QDir::drives()) {
        // A root such as C:/ from QDir becomes C:\, so it ends with the native separator, as Drive
        // roots do.
        const QString root = QDir::toNativeSeparators(drive.absoluteFilePath());
        drives.append({root, QStorageInfo(root).name()});
    }
    return drives;
}

bool SystemVolumes::isReady(const QString &root) const
{
    // There is no readability check here, unlike on Linux: the volume lookup alone decides.
    return m_volumeReady(root);
}

} // namespace vantaloop::platform
