// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>

namespace vantaloop::listfile {

// A slide-list file holds one entry per line, CR LF after every line, each entry the
// bytes of a path as the file system gives them. An entry that would not read back as
// itself unquoted (a comma, a leading quote, blanks at either end) is written in double
// quotes.

struct ReadResult {
    bool opened = false;
    bool notAList = false; // read, but not taken as a slide list (notAListReason)
    QStringList entries;
    // Why the file could not be read (the system's reason), or why it is not taken as
    // a slide list; empty when it was read whole.
    QString error;
};

struct WriteResult {
    bool ok = false;
    QString error;          // the system's reason when the file could not be written
    QStringList unstorable; // entries that no line can hold; they were left out
};

// Splits file text into entries: comma-separated fields, a field that begins with a
// double quote running to the closing quote; CR LF, LF or CR line ends; blank lines and
// empty fields give no entry; blanks around an unquoted field are dropped.
QStringList parse(const QByteArray &text);

// Why text is not a slide list, empty when it may be one: a file with a NUL byte or a
// picture's signature is no text, and text of which no entry is a full path names no
// files. Empty text is the empty list.
QString notAListReason(const QByteArray &text);

// One entry as a file line, CR LF included; empty when the entry cannot be stored
// (it holds a line break, both a quote and a character that needs quoting, or a
// character that no file name's bytes can hold).
QByteArray encodeLine(const QString &entry);

// The entries that encodeLine cannot store, in their order.
QStringList unstorableEntries(const QStringList &entries);

// The largest list file read: 32,767 entries of paths over a thousand bytes each
// (paths of a hundred bytes make a full list of 3 MB).
inline constexpr qint64 LargestListBytes = qint64{32} << 20;

// How long the file system may go without an answer (a network share out of reach)
// before a read gives up.
inline constexpr std::chrono::milliseconds NoAnswerTime{10000};

// What file text reads as: its entries (opened), or why it is not taken as a slide list
// (notAList, notAListReason).
ReadResult fromText(const QByteArray &text);

// Reads the list file at path. Only an ordinary file is opened (a folder, a device or a
// pipe is not, and never waited on), and only up to LargestListBytes: a larger file is
// no slide list. The file is read on a thread of its own; when its file system does not
// answer for patience, the read gives up (the thread is left to end when it answers),
// so the caller waits no longer. A file that is not a slide list (notAListReason) is
// not opened, so it never becomes the document that a later Save would write over.
ReadResult read(const QString &path, std::chrono::milliseconds patience = NoAnswerTime);

// Replaces the file as a whole where it can, so a failed write leaves any earlier file
// untouched; a file with other hard links, or in a folder that refuses a new file, is
// rewritten in place once the room for the new text is reserved, so a full disk stops
// the save before an old byte is overwritten. Links are kept.
WriteResult write(const QString &path, const QStringList &entries);

} // namespace vantaloop::listfile
