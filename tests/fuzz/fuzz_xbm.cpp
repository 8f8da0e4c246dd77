// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the XBM path (our look at the header, which tells an XBM file and
// the size it declares, the memory rule, then Qt's reader) must neither crash nor
// touch memory it should not. Seeded with tests/fixtures/xbm.
#include "imaging/picture_decoder.h"

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_xbm";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);

    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // The other formats have targets of their own.
    if (!bytes.contains("#define"))
        return 0;
    // A small limit keeps declared sizes from costing the run real memory.
    constexpr qint64 limit = qint64(16) * 1024 * 1024;
    (void)vantaloop::decodePictureData(bytes, {}, limit);
    return 0;
}
