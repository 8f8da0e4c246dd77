// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/message_list.h"

#include <QCoreApplication>
#include <algorithm>

namespace vantaloop::platform {

namespace {
constexpr qsizetype shownLines = 5;
// A path longer than this loses the middle of its folder part, down to the least
// that still tells where it is.
constexpr qsizetype longestPath = 120;
constexpr qsizetype shortestFolder = 24;

QString shortenedPath(const QString &path)
{
    if (path.size() <= longestPath)
        return path;
    // The file's own name is what the user looks for: it stays whole.
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    if (cut <= 0)
        return path;
    const QStringView folder = QStringView(path).first(cut);
    const QStringView name = QStringView(path).sliced(cut);
    const qsizetype room = std::max(longestPath - name.size(), shortestFolder);
    if (folder.size() <= room)
        return path;
    qsizetype head = (room - 1) / 2;
    qsizetype tail = room - 1 - head;
    // A character outside the BMP is two code units: never cut between them.
    if (folder.at(head - 1).isHighSurrogate())
        --head;
    if (folder.at(folder.size() - tail).isLowSurrogate())
        --tail;
    return folder.first(head).toString() + QChar(0x2026) + folder.last(tail).toString() +
           name.toString();
}

template <typename T, typename Line> QString listOf(const QList<T> &items, Line line)
{
    QStringList lines;
    for (qsizetype i = 0; i < items.size() && i < shownLines; ++i)
        lines.append(line(items.at(i)));
    const qsizetype rest = items.size() - lines.size();
    if (rest > 0)
        lines.append(QCoreApplication::translate("Messages", "and %n more", nullptr, int(rest)));
    return lines.join(u'\n');
}
} // namespace

QString messageList(const QStringList &paths)
{
    return listOf(paths, shortenedPath);
}

QString failureList(const Failures &failures)
{
    return listOf(failures, [](const Failure &failure) {
        return shortenedPath(failure.path) + QStringLiteral(": ") + failure.reason;
    });
}

} // namespace vantaloop::platform
