// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: any bytes another process writes to the channel must neither crash
// the running program nor touch memory they should not; what is taken as a hand-over
// must write back as the same bytes.
#include "app/instance_channel.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<vantaloop::CommandLine> line = vantaloop::decodeHandOver(bytes);
    if (line && vantaloop::encodeHandOver(*line) != bytes)
        std::abort();
    return 0;
}
