// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QTextLayout>

namespace vantaloop::testing {

// The first line of text whose characters, laid out as a label lays them out in font,
// do not all move the pen on by the same advance; empty when every line lines up.
inline QString lineOutOfColumns(const QString &text, const QFont &font)
{
    const qreal advance = QFontMetricsF(font).horizontalAdvance(u'M');
    for (const QString &line : text.split(u'\n')) {
        QTextLayout layout(line, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        for (int i = 0; i <= line.size(); ++i) {
            if (!qFuzzyCompare(1 + layout.lineAt(0).cursorToX(i), 1 + i * advance))
                return line;
        }
    }
    return {};
}

} // namespace vantaloop::testing
