// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/message_list.h"

#include <QCoreApplication>

namespace vantaloop::platform {

namespace {
constexpr qsizetype shownNames = 5;
constexpr qsizetype longestName = 120;

QString shortened(const QString &name)
{
    if (name.size() <= longestName)
        return name;
    const qsizetype half = (longestName - 1) / 2;
    return name.first(half) + QChar(0x2026) + name.last(half);
}
} // namespace

QString messageList(const QStringList &names)
{
    QStringList lines;
    for (qsizetype i = 0; i < names.size() && i < shownNames; ++i)
        lines.append(shortened(names.at(i)));
    const qsizetype rest = names.size() - lines.size();
    if (rest > 0)
        lines.append(QCoreApplication::translate("Messages", "and %n more", nullptr, int(rest)));
    return lines.join(u'\n');
}

} // namespace vantaloop::platform
