// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringList>

namespace vantaloop::platform {

// File names as the file system gives them. Linux names are bytes, most of them UTF-8
// but not all (a Latin-1 name from an old archive); each byte that is no part of valid
// UTF-8 is kept in the QString as the lone surrogate U+DC80 to U+DCFF, which no valid
// UTF-8 yields, so every name comes back as the very bytes it was read from and a real
// U+FFFD in a name stays a different name. Qt's own file calls cannot take such a name:
// the file calls of this program go through these helpers. Windows names are UTF-16 and
// pass through; there the bytes are the list files' 8-bit text.
QByteArray encodeFileName(const QString &name);
QString decodeFileName(QByteArrayView bytes);

// True when encodeFileName gives bytes that decode to name again (on Linux: no lone
// surrogate other than a kept byte; on Windows: every character has a byte).
bool isEncodableFileName(const QString &name);

// The name for the eye: each kept byte shows as U+FFFD.
QString displayFileName(const QString &name);

// Opens file (not yet open) on the file at path, for reading: empty on success,
// otherwise the reason (the system's). Only an ordinary file is opened: a folder, a
// device or a pipe is refused without being opened (opening a device can act, opening a
// pipe waits for a writer), also one that took the name while it was being opened.
QString openForReading(QFile &file, const QString &path);

// The program's arguments after its own name, each a file name as above: on Linux the
// bytes of argv; on Windows the wide command line, as argv holds the bytes of the local
// code page, which lose every name outside it.
QStringList programArguments(int argc, char *argv[]);

// The process's current folder, and making path the current folder; the reason when
// that fails, empty on success.
QString currentFolder();
QString setCurrentFolder(const QString &path);

} // namespace vantaloop::platform
