// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the reader and the updater of user.DOSATTRIB values, whose bytes
// come from the file system and so from anyone who can write a file's attributes.
#include "platform/dos_attrib_value.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView value(reinterpret_cast<const char *>(data), qsizetype(size));
    const unsigned mask = vantaloop::platform::parseDosAttribValue(value);
    // Whatever was stored, the value written back reads as the mask written.
    const unsigned written = (mask ^ 0x27u) & 0x27u;
    const QByteArray updated = vantaloop::platform::updatedDosAttribValue(value, written);
    if (vantaloop::platform::parseDosAttribValue(updated) != written)
        std::abort();
    // What is written is in the layout it is read in: writing the same mask over it
    // again changes no byte.
    if (vantaloop::platform::updatedDosAttribValue(updated, written) != updated)
        std::abort();
    return 0;
}
