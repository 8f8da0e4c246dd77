// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_names.h"
#include "platform/windows_calls.h"

#include <QDir>
#include <shellapi.h>

namespace vantaloop::platform {

QByteArray encodeFileName(const QString &name)
{
    return QFile::encodeName(name);
}

QString decodeFileName(QByteArrayView bytes)
{
    return QFile::decodeName(bytes.toByteArray());
}

QStringList programArguments(int argc, char *argv[])
{
    QStringList arguments;
    int count = 0;
    if (wchar_t **wideArguments = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i)
            arguments.append(QString::fromWCharArray(wideArguments[i]));
        ::LocalFree(wideArguments);
        return arguments;
    }
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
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
