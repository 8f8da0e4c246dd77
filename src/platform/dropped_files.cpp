// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dropped_files.h"

#include "platform/file_names.h"

#include <QDir>
#include <QMimeData>
#include <QUrl>

namespace vantaloop::platform {

QStringList droppedFiles(const QMimeData *data)
{
    QStringList files;
    if (data == nullptr || !data->hasUrls())
        return files;
    for (const QUrl &url : data->urls()) {
        if (!url.isLocalFile())
            continue;
#ifdef Q_OS_WIN
        files.append(QDir::toNativeSeparators(url.toLocalFile()));
#else
        // The URL carries the name's bytes percent-encoded; toLocalFile() would read
        // them as UTF-8 and lose those that are not.
        const QByteArray bytes =
            QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        QString path = QDir::cleanPath(decodeFileName(bytes));
        if (!path.isEmpty())
            files.append(path);
#endif
    }
    return files;
}

} // namespace vantaloop::platform
