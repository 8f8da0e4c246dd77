// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: any bytes through the GIF decoder and the animation, every frame,
// must neither crash nor touch memory they should not. Seeded with small GIFs.
#include "formats/gif_decoder.h"
#include "imaging/animation.h"

#include <cstddef>
#include <cstdint>

namespace {

// A small limit keeps every run fast: a declared canvas is allocated and filled.
constexpr qint64 Limit = qint64(4) * 1024 * 1024;
// Pixels drawn per input at most, so a canvas of many frames cannot slow the run down:
// every frame of any input of sensible size is still reached.
constexpr qint64 PixelBudget = qint64(64) * 1024 * 1024;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // The still, as a slide shows it, and whether it moves.
    const vantaloop::DecodedPicture first = vantaloop::gif::decodeFirstFrame(bytes, Limit);

    // Every frame as the decoder gives it.
    vantaloop::gif::Decoder decoder(bytes, Limit);
    qint64 pixels = 0;
    int frames = 0;
    for (; pixels < PixelBudget; ++frames) {
        const std::optional<vantaloop::Frame> frame = decoder.nextFrame();
        if (!frame)
            break;
        pixels += qint64(frame->image.width()) * frame->image.height();
    }

    // Played fitted into a small view: every frame, then round into a second showing
    // (an animation that loops for ever would never end).
    if (first.animated) {
        auto animation = vantaloop::Animation::open(bytes, QSize(7, 5), Limit);
        for (int shown = 0; animation && shown < 2 * frames && animation->next(); ++shown) {
        }
    }
    return 0;
}
