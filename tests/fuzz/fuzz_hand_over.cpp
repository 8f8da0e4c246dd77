// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: any bytes another process writes to the channel must neither crash
// the running program nor touch memory they should not; what is taken as a hand-over
// must write back as the same bytes, and its arguments are read as the running program
// reads a command line.
#include "app/instance_channel.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<vantaloop::HandOver> start = vantaloop::decodeHandOver(bytes);
    if (!start)
        return 0;
    if (vantaloop::encodeHandOver(*start) != bytes)
        std::abort();
    vantaloop::parseCommandLine(start->arguments, start->folder);
    return 0;
}
