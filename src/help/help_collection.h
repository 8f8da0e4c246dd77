// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace vantaloop {

// The help search writes its index beside the collection it reads, so the program's
// collection is read from a copy and its data folder is never written. Copies
// collection (a .qhc) and the .qch files beside it into cacheFolder, again only when
// an original changed, and returns the copy's path; on failure an empty string and
// the reason in *error.
QString copyHelpCollection(const QString &collection, const QString &cacheFolder, QString *error);

} // namespace vantaloop
