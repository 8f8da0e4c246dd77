// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: any bytes through the GIF decoder, every frame, must neither
// crash nor touch memory they should not. Seeded with small GIFs.
#include "player/gif_decoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // A small limit keeps every run fast: a declared canvas is allocated and filled.
    vantaloop::gif::Decoder decoder(bytes, 4 * 1024 * 1024);
    for (int frame = 0; frame < 64 && decoder.nextFrame(); ++frame) {
    }
    return 0;
}
