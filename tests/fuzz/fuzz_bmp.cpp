// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: any bytes through the BMP reader must neither crash nor touch
// memory they should not. Seeded with tests/fixtures/bmp.
#include "formats/bmp_decoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // A small limit keeps every run fast: a declared size is allocated and painted black.
    (void)vantaloop::bmp::decode(bytes, qint64(4) * 1024 * 1024);
    return 0;
}
