// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the whole JPEG path (header, EXIF orientation and date taken, decoding into the
// picture's buffer at full and reduced scale, a part alone, CMYK, turning) must neither crash nor
// touch memory it should not. Seeded with tests/fixtures/jpeg.
#include "formats/jpeg_decoder.h"
#include "imaging/picture_decoder.h"

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_jpeg";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);

    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!vantaloop::jpeg::looksLikeJpeg(bytes))
        return 0;
    // A small limit keeps declared sizes from costing the run real memory.
    constexpr qint64 limit = qint64(64) * 1024 * 1024;
    (void)vantaloop::jpeg::exifDateTaken(bytes);
    (void)vantaloop::decodePictureData(bytes, {}, limit);
    (void)vantaloop::decodePictureData(bytes, QSize(7, 5), limit);
    // A part inside, as a screen smaller than the picture shows it.
    (void)vantaloop::decodePictureData(bytes, {}, limit, 1, {}, [](QSize whole) {
        return QRect(whole.width() / 3, whole.height() / 4, whole.width() / 3 + 1,
                     whole.height() / 2 + 1);
    });
    return 0;
}
