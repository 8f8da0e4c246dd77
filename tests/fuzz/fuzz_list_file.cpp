// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: any bytes through the slide-list reader (what file text reads as:
// the look that tells a list from other files, then the parser) must neither crash nor
// touch memory they should not, and every entry it gives must be one a line can
// hold again, reading back as itself.
#include "slides/list_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    const vantaloop::listfile::ReadResult read = vantaloop::listfile::fromText(text);
    if (read.opened == read.notAList || read.opened != read.error.isEmpty())
        std::abort();
    for (const QString &entry : vantaloop::listfile::parse(text)) {
        if (entry.isEmpty())
            std::abort();
        const QByteArray line = vantaloop::listfile::encodeLine(entry);
        if (line.isEmpty() || vantaloop::listfile::parse(line) != QStringList{entry})
            std::abort();
    }
    return 0;
}
