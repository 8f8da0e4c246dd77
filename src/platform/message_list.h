// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vantaloop::platform {

// Something a command could not do to one file or folder, and why.
struct Failure {
    QString path;   // the file or folder, in full
    QString reason; // why, in a sentence
    bool operator==(const Failure &) const = default;
};
using Failures = QList<Failure>;

// Paths in a message, one per line: at most a handful, then how many more there are.
// A very long path keeps its file's own name whole and loses the middle of its folder
// part. A message box stays on the screen and quick to read however many paths a
// command collected.
QString messageList(const QStringList &paths);

// Failures in a message, one per line as "path: reason", their paths as messageList
// shows them and their reasons whole.
QString failureList(const Failures &failures);

} // namespace vantaloop::platform
