// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the HEIF glue (the brands that tell the format, the container's
// boxes read for its transforms, the sizes checked against the memory rule, libheif's
// decoded image taken over, cropped, fitted, turned, and its colour profile or code
// points turned into sRGB, tone-mapped where they are HDR) must neither crash nor
// touch memory it should not. Seeded with tests/fixtures/heif and the colour
// fixtures' HEIC and AVIF.
#include "formats/heif_decoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!vantaloop::heif::looksLikeHeif(bytes))
        return 0;
    // A small limit keeps declared sizes from costing the run real memory.
    constexpr qint64 limit = qint64{64} << 20;
    (void)vantaloop::heif::decode(bytes, {}, limit);
    (void)vantaloop::heif::decode(bytes, QSize(7, 5), limit);
    return 0;
}
