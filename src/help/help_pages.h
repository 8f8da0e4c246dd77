// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace vantaloop::help {

// The help page of a window, by the window's object name ("frmPrepare" gives
// "setup-window.html"); empty for a window without a page of its own, whose F1 opens
// the contents.
QString pageOf(const QString &window);

// The windows that have a page of their own.
QStringList windowsWithPages();

} // namespace vantaloop::help
