// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_names.h"
#include "platform/windows_calls.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <io.h>
#include <shellapi.h>

namespace vantaloop::platform {

namespace {

QString notAFile()
{
    return QCoreApplication::translate("FileNames",
                                       "It is no ordinary file, but a folder, a device or a pipe.");
}

} // namespace

QByteArray encodeFileName(const QString &name)
{
    // Qt's 8-bit form of the name; a character with no byte there does not come back, which
    // isEncodableFileName finds.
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
    // The wide command line split as argv would be; entry 0 is the program, so the loop skips it.
    if (wchar_t **wideArguments = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i)
            arguments.append(QString::fromWCharArray(wideArguments[i]));
        ::LocalFree(wideArguments);
        return arguments;
    }
    // Only if splitting failed: argv, whose local code page loses names outside it.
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
    // Windows names carry no kept bytes, so they show as they are.
    return name;
}

QString openForReading(QFile &file, const QString &path)
{
    // A named pipe or a device (\\.\pipe\x, COM1) is no file; opening one can wait.
    const QFileInfo info(path);
    // A path that does not exist goes on to open, which gives the system's reason.
    if (info.exists() && !info.isFile())
        return notAFile();
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(file.handle()));
    // Checked again once open, since the name may lead to a pipe or device or another file took
    // it; only a disk file stays open.
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        file.close();
        return notAFile();
    }
    return {};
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
