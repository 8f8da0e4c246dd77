// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

class QMimeData;

namespace vantaloop::platform {

// The local files and folders that a drag carries, as the file calls take them (a
// Linux name that is not UTF-8 keeps its bytes); empty when it carries none.
QStringList droppedFiles(const QMimeData *data);

} // namespace vantaloop::platform
