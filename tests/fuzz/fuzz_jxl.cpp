// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the JPEG XL glue (the header checked against the memory rule, the
// output buffer given to libjxl, the colours asked for and turned into sRGB, the frames
// of an animation played fitted over its loops) must neither crash nor touch memory it
// should not. Seeded with tests/fixtures/jxl and the colour fixture's JPEG XL.
#include "formats/jxl_decoder.h"
#include "imaging/animation.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!vantaloop::jxl::looksLikeJxl(bytes))
        return 0;
    constexpr qint64 limit = qint64{64} << 20;
    const vantaloop::DecodedPicture first = vantaloop::jxl::decodeFirstFrame(bytes, {}, limit);
    (void)vantaloop::jxl::decodeFirstFrame(bytes, QSize(7, 5), limit);
    // Played fitted into a small view: a bounded number of frames, round into a second
    // showing where the file has few.
    if (first.animated) {
        auto animation = vantaloop::Animation::open(bytes, QSize(7, 5), limit);
        for (int shown = 0; animation && shown < 16 && animation->next(); ++shown) {
        }
    }
    return 0;
}
