// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the program reads a decoding helper's reply, and a helper may have
// been taken over by the picture it decoded; whatever the bytes, the reader must
// neither crash nor touch memory it should not, and a picture laid over pixels of the
// size it accepts must be read without going past them. Seeded with
// tests/fixtures/sandbox/reply-*.bin.
#include "sandbox/decoder_protocol.h"

#include <QColorSpace>
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<vantaloop::sandbox::DecodeReply> reply =
        vantaloop::sandbox::readReply(bytes);
    if (!reply || !reply->pixels)
        return 0;
    const vantaloop::sandbox::PixelLayout &layout = *reply->pixels;
    // As the program maps them: exactly the bytes the layout takes (kept small here).
    if (layout.bytes() > qint64(4) << 20)
        return 0;
    std::vector<uchar> pixels(size_t(layout.bytes()), 0x5a);
    QImage image(pixels.data(), layout.size.width(), layout.size.height(), layout.bytesPerLine,
                 layout.format);
    if (image.isNull())
        return 0;
    if (!layout.colorTable.isEmpty())
        image.setColorTable(layout.colorTable);
    if (!layout.colourProfile.isEmpty())
        image.setColorSpace(QColorSpace::fromIccProfile(layout.colourProfile));
    // Every pixel read, as drawing reads them.
    (void)image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return 0;
}
