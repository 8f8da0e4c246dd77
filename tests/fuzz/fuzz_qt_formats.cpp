// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: PNG, WebP and TIFF through Qt's readers, libwebp and our glue (the
// look at a PNG's colour chunks, with its profile unpacked under a bound; a still
// WebP's RIFF chunks; the memory rule from the header; deep pictures brought to eight
// bits; an animated WebP's frames played fitted over its loops), and every PNG and TIFF
// also through the libpng and libtiff readers of the layouts Qt misreads, must neither
// crash nor touch memory it should not. Seeded with tests/fixtures/png, webp and tiff.
#include "formats/png_decoder.h"
#include "formats/qt_reader.h"
#include "formats/tiff_decoder.h"
#include "imaging/animation.h"
#include "imaging/picture_decoder.h"

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_qt_formats";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);

    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    namespace qtreader = vantaloop::qtreader;
    if (!qtreader::looksLikePng(bytes) && !qtreader::looksLikeWebp(bytes) &&
        !qtreader::looksLikeTiff(bytes))
        return 0;
    constexpr qint64 limit = qint64{16} << 20;
    const vantaloop::DecodedPicture first = vantaloop::decodePictureData(bytes, {}, limit);
    (void)vantaloop::decodePictureData(bytes, QSize(7, 5), limit);
    if (qtreader::looksLikePng(bytes))
        (void)vantaloop::png::decode(bytes, limit);
    if (qtreader::looksLikeTiff(bytes))
        (void)vantaloop::tiff::decode(bytes, limit);
    if (first.animated) {
        auto animation = vantaloop::Animation::open(bytes, QSize(7, 5), limit);
        for (int shown = 0; animation && shown < 16 && animation->next(); ++shown) {
        }
    }
    return 0;
}
