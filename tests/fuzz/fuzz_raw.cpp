// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the camera RAW glue (the signatures and the TIFF directory walk that
// tell the format, the sizes checked against the memory rule, the embedded preview's
// choice and orientation, libraw's half-size output taken over) must neither crash nor
// touch memory it should not. Seeded with tests/fixtures/raw.
#include "formats/raw_decoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!vantaloop::raw::looksLikeRaw(bytes))
        return 0;
    // A small limit keeps declared sizes from costing the run real memory.
    constexpr qint64 limit = qint64{64} << 20;
    (void)vantaloop::raw::decode(bytes, {}, limit);
    (void)vantaloop::raw::decode(bytes, QSize(7, 5), limit);
    return 0;
}
