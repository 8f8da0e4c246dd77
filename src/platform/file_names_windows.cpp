// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_names.h"
#include "platform/windows_calls.h"

#include <QDir>

namespace vantaloop::platform {

QByteArray encodeFileName(const QString &name)
{
    return QFile::encodeName(name);
}

QString decodeFileName(QByteArrayView bytes)
{
    return QFile::decodeName(bytes.toByteArray());
}

bool isEncodableFileName(const QString &name)
{
    return decodeFileName(encodeFileName(name)) == name;
}

QString displayFileName(const QString &name)
{
    return name;
}

QString openForReading(QFile &file, const QString &path)
{
    file.setFileName(path);
    return file.open(QIODevice::ReadOnly) ? QString() : file.errorString();
}

QString currentFolder()
{
    return QDir::toNativeSeparators(QDir::currentPath());
}

QString setCurrentFolder(const QString &path)
{
    return ::SetCurrentDirectoryW(wide(path)) ? QString() : lastError();
}

} // namespace vantaloop::platform
