// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace vantaloop {

enum class Inflated { Whole, Longer, Broken };

// What zlib data (gzip: true, for gzip's framing) unpacks to, at most cap bytes of it:
// Longer when there is more.
Inflated inflated(QByteArrayView data, bool gzip, qsizetype cap, QByteArray &out);

// Whether data starts as gzip's framing of deflated data does.
bool isGzip(QByteArrayView data);

} // namespace vantaloop
