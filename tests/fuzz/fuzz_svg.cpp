// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the SVG path (the look that tells SVG and SVGZ text, SVGZ unpacked
// under the memory rule, what would reach other files left out of the text, the size a
// drawing is rendered at for a view and a screen's scale, then Qt SVG's reader) must
// neither crash nor touch memory it should not; and text written again without what
// reaches outside must be well-formed and have nothing more to leave out. Seeded with
// tests/fixtures/svg and the program's own SVG icons.
#include "formats/svg_reader.h"
#include "formats/svg_text.h"
#include "imaging/picture_decoder.h"

#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_svg";
    static char *argv[] = {name, nullptr};
    // Drawings may hold text: fonts need a GUI application, on no display.
    static const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    Q_UNUSED(offscreen);

    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    namespace svgtext = vantaloop::svgtext;
    const svgtext::SelfContained first = svgtext::selfContained(bytes);
    if (first.wellFormed && !first.text.isSharedWith(bytes)) {
        const svgtext::SelfContained again = svgtext::selfContained(first.text);
        if (!again.wellFormed || !again.text.isSharedWith(first.text))
            std::abort();
    }
    if (!vantaloop::svg::looksLikeSvg(bytes))
        return 0;
    constexpr qint64 limit = qint64{16} << 20;
    (void)vantaloop::decodePictureData(bytes, {}, limit);
    (void)vantaloop::decodePictureData(bytes, QSize(7, 5), limit, 2);
    (void)vantaloop::decodePictureData(bytes, QSize(64, 48), limit, 1.5);
    return 0;
}
