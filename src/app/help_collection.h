// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace vantaloop {

// The help search writes its index beside the collection it reads, so a collection in
// a folder the user cannot write to (an installed one) is read from a copy. Copies
// collection (a .qhc) and the .qch files beside it into cacheFolder, again only when
// an original changed, and returns the copy's path; on failure an empty string and
// the reason in *error.
QString copyHelpCollection(const QString &collection, const QString &cacheFolder, QString *error);

} // namespace vantaloop
