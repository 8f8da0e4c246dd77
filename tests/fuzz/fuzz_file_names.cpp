// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: any bytes a file system may give as a name come back as the very
// same bytes, and the name for the eye holds no lone surrogate.
#include "platform/file_names.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString name = vantaloop::platform::decodeFileName(bytes);
    if (vantaloop::platform::encodeFileName(name) != bytes)
        std::abort();
    if (!vantaloop::platform::isEncodableFileName(name))
        std::abort();
    // Every surrogate of the name for the eye is half of a pair.
    const QString shown = vantaloop::platform::displayFileName(name);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QChar c = shown.at(i);
        if (c.isHighSurrogate() && (i + 1 == shown.size() || !shown.at(i + 1).isLowSurrogate()))
            std::abort();
        if (c.isLowSurrogate() && (i == 0 || !shown.at(i - 1).isHighSurrogate()))
            std::abort();
    }
    return 0;
}
