// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: a decoding helper reads a request from the program, bytes that a
// process other than the program may also have written; whatever they are, the reader
// must neither crash nor touch memory it should not, what it takes must write back as
// the same bytes, and the part of a picture it asks for must be worked out without
// overflow. Seeded with tests/fixtures/sandbox/request-*.bin.
#include "picture/shown_part.h"
#include "sandbox/decoder_protocol.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<vantaloop::sandbox::DecodeRequest> request =
        vantaloop::sandbox::readRequest(bytes);
    if (!request)
        return 0;
    if (vantaloop::sandbox::encodeRequest(*request) != bytes)
        std::abort();
    if (request->shown) {
        for (const QSize whole : {QSize(1, 1), QSize(640, 480), QSize(16000, 16000)})
            (void)vantaloop::shownPart(whole, request->scale, *request->shown);
    }
    return 0;
}
