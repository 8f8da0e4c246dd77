// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFile>
#include <QString>

namespace vantaloop::platform {

// Makes sure the open file has room on its disk for its first size bytes, so that
// writing them cannot fail for want of space. A file may be sparse where growing it
// (resize) reserves nothing. Empty on success, otherwise the system's reason.
QString reserveFileSpace(QFileDevice &file, qint64 size);

} // namespace vantaloop::platform
