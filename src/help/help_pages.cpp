// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/help_pages.h"

#include <QHash>

namespace vantaloop::help {

namespace {

const QHash<QString, QString> &pages()
{
    // Built once, on the first call; two windows share file-tools.html, so a page can be reached
    // under several names.
    static const QHash<QString, QString> table{
        {QStringLiteral("frmPrepare"), QStringLiteral("setup-window.html")},
        {QStringLiteral("frmExtension"), QStringLiteral("file-tools.html")},
        {QStringLiteral("frmAttribute"), QStringLiteral("file-tools.html")},
        {QStringLiteral("frmOp"), QStringLiteral("toolbars.html")},
        {QStringLiteral("frmImage"), QStringLiteral("playing.html")},
        {QStringLiteral("frmShowSettings"), QStringLiteral("show-settings.html")},
        {QStringLiteral("frmPresenter"), QStringLiteral("two-screens.html")},
    };
    return table;
}

} // namespace

QString pageOf(const QString &window)
{
    // value() gives an empty QString for a name not in the table, "helpWindow" for one.
    return pages().value(window);
}

QStringList windowsWithPages()
{
    // The order follows the hash, not the table above.
    return pages().keys();
}

} // namespace vantaloop::help
