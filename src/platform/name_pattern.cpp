// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/name_pattern.h"

#include <QDir>

namespace vantaloop::platform {

NamePattern::NamePattern(const QString &pattern)
    : m_text(pattern)
{
    // Parts are split on ';' with empty ones dropped, and each is sorted as match-all, plain
    // ending or expression. For "*.JPG; *.png;*" the first two become the endings ".JPG" and
    // ".png", and the last sets m_matchesAll.
    for (const QString &part : pattern.split(u';', Qt::SkipEmptyParts)) {
        const QString trimmed = part.trimmed();
        if (trimmed == QLatin1String("*.*") || trimmed == QLatin1String("*")) {
            m_matchesAll = true;
            continue;
        }
        // This is the part without its first character: for "*.png" it is ".png", which is kept as
        // an ending only when it holds no further wildcard.
        const QStringView rest = QStringView(trimmed).sliced(1);
        if (trimmed.startsWith(QLatin1String("*.")) && !rest.contains(u'*') &&
            !rest.contains(u'?')) {
            m_endings.append(rest.toString());
            continue;
        }
        // Only "*" and "?" are wildcards; everything else, brackets too, is literal.
        QString expression;
        for (const QChar c : trimmed) {
            if (c == u'*')
                expression += QLatin1String(".*");
            else if (c == u'?')
                expression += u'.';
            else
                expression += QRegularExpression::escape(QString(c));
        }
        // The \A and \z anchors make the whole name match, not a piece of it. With
        // DotMatchesEverything a "*" also spans line breaks: "img?*" becomes "img..*".
        m_parts.append(QRegularExpression(QStringLiteral("\\A(?:%1)\\z").arg(expression),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption));
    }
}

bool NamePattern::matches(const QString &name) const
{
    if (m_matchesAll)
        return true;
    // Endings keep their dot, so ".png" matches "a.PNG" but not "apng".
    for (const QString &ending : m_endings) {
        if (name.endsWith(ending, Qt::CaseInsensitive))
            return true;
    }
    for (const QRegularExpression &part : m_parts) {
        if (part.match(name).hasMatch())
            return true;
    }
    return false;
}

QString joinPath(const QString &folder, const QString &name)
{
    // Separators are made native first; the name is appended as given.
    const QString native = QDir::toNativeSeparators(folder);
    // A folder that already ends in a separator, such as a root, gets none added: "/" and "x.jpg"
    // give "/x.jpg" on Linux.
    if (native.endsWith(QDir::separator()))
        return native + name;
    return native + QDir::separator() + name;
}

} // namespace vantaloop::platform
