// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_names.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace vantaloop::platform {

namespace {

constexpr char16_t KeptByteBase = 0xDC00;

bool isKeptByte(char16_t unit)
{
    return unit >= 0xDC80 && unit <= 0xDCFF;
}

// The length of the valid UTF-8 sequence at bytes[at] and its code point; 0 when the
// bytes there are not one (a stray or missing continuation byte, an overlong form, a
// surrogate, a value past U+10FFFF).
int utf8Sequence(QByteArrayView bytes, qsizetype at, char32_t &point)
{
    const auto byte = [&](qsizetype i) {
        return static_cast<unsigned char>(bytes[i]);
    };
    const unsigned char lead = byte(at);
    int length = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        point = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        point = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        point = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        point = lead & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    if (bytes.size() - at < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(at + i);
        if ((next & 0xC0) != 0x80)
            return 0;
        point = point << 6 | (next & 0x3F);
    }
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return 0;
    return length;
}

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString notAFile()
{
    return QCoreApplication::translate("FileNames",
                                       "It is no ordinary file, but a folder, a device or a pipe.");
}

} // namespace

QString decodeFileName(QByteArrayView bytes)
{
    QString name;
    name.reserve(bytes.size());
    qsizetype at = 0;
    while (at < bytes.size()) {
        char32_t point = 0;
        const int length = utf8Sequence(bytes, at, point);
        if (length == 0) {
            name.append(QChar(char16_t(KeptByteBase + static_cast<unsigned char>(bytes[at]))));
            ++at;
            continue;
        }
        if (QChar::requiresSurrogates(point)) {
            name.append(QChar(QChar::highSurrogate(point)));
            name.append(QChar(QChar::lowSurrogate(point)));
        } else {
            name.append(QChar(char16_t(point)));
        }
        at += length;
    }
    return name;
}

QByteArray encodeFileName(const QString &name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype runStart = 0;
    const auto flushRun = [&](qsizetype end) {
        bytes += QStringView(name).sliced(runStart, end - runStart).toUtf8();
    };
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = name.at(i).unicode();
        // A kept byte is a low surrogate with no high one before it.
        const bool afterHigh = i > 0 && QChar::isHighSurrogate(name.at(i - 1).unicode());
        if (isKeptByte(unit) && !afterHigh) {
            flushRun(i);
            bytes += char(unit - KeptByteBase);
            runStart = i + 1;
        }
    }
    flushRun(name.size());
    return bytes;
}

QStringList programArguments(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(decodeFileName(argv[i]));
    return arguments;
}

bool isEncodableFileName(const QString &name)
{
    return decodeFileName(encodeFileName(name)) == name;
}

QString displayFileName(const QString &name)
{
    QString shown = name;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const bool afterHigh = i > 0 && QChar::isHighSurrogate(shown.at(i - 1).unicode());
        if (isKeptByte(shown.at(i).unicode()) && !afterHigh)
            shown[i] = QChar::ReplacementCharacter;
    }
    return shown;
}

QString openForReading(QFile &file, const QString &path)
{
    // Looked at before it is opened, since opening a device can do something of its
    // own (a tape rewinds, a watchdog starts); opened without waiting, since opening a
    // pipe waits for a writer; and looked at again once open, in case another file
    // took the name in between.
    const QByteArray name = encodeFileName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        return reason(errno);
    if (!S_ISREG(info.st_mode))
        return notAFile();
    const int descriptor = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0)
        return reason(errno);
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        return notAFile();
    }
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return file.errorString();
    }
    return {};
}

QString currentFolder()
{
    const std::unique_ptr<char, decltype(&std::free)> folder(::getcwd(nullptr, 0), &std::free);
    return folder ? decodeFileName(folder.get()) : QString();
}

QString setCurrentFolder(const QString &path)
{
    return ::chdir(encodeFileName(path).constData()) == 0 ? QString() : reason(errno);
}

} // namespace vantaloop::platform
