// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: any bytes through the slide-list parser must neither crash nor
// touch memory they should not, and every entry it gives must be one a line can
// hold again.
#include "document/list_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QString &entry : vantaloop::listfile::parse(text)) {
        if (entry.isEmpty())
            std::abort();
    }
    return 0;
}
