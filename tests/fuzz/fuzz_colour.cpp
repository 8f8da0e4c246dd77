// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: colour conversion. Any bytes as an ICC profile (read by Qt, and by
// Little CMS where Qt cannot) applied to a small picture in each layout a decoder
// gives, and the first bytes as H.273 code points (tone-mapping those of a high dynamic
// range, at 8 and 16 bits a channel), must neither crash nor touch memory they should
// not. Seeded with the profiles in tests/fixtures/colour.
#include "picture/colour.h"

#include <QImage>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray profile(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied,
          QImage::Format_RGBX8888, QImage::Format_RGBA8888, QImage::Format_Grayscale8}) {
        QImage image(5, 3, format);
        image.fill(QColor(200, 40, 90, 128));
        vantaloop::colour::toSrgb(image, profile);
    }
    if (size >= 2) {
        for (const QImage::Format format :
             {QImage::Format_RGB32, QImage::Format_RGBA8888_Premultiplied, QImage::Format_RGBX64,
              QImage::Format_RGBA64_Premultiplied, QImage::Format_Grayscale8}) {
            QImage image(5, 3, format);
            image.fill(QColor(10, 220, 90, 200));
            vantaloop::colour::toSrgb(image, vantaloop::colour::CodePoints{data[0], data[1]});
        }
    }
    return 0;
}
