// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QRgb>
#include <gif_lib.h>

namespace vantaloop::testing {

// GIF files written by giflib's encoder, for the layouts at stake: blocks smaller
// than the canvas, several blocks to a frame, local colour tables, transparency.
struct GifBlock {
    QRect area;
    QByteArray indexes;   // area.width() × area.height(), row by row
    QList<QRgb> palette;  // its own colour table; empty: the global one
    int delay = 0;        // hundredths of a second
    int transparent = -1; // an index drawn as nothing
    int disposal = DISPOSAL_UNSPECIFIED;
    bool control = true; // preceded by a graphic control extension (delay, disposal,
                         // transparency); without one, those are left unsaid
};

struct GifPicture {
    QSize canvas;
    QList<QRgb> palette; // the global colour table
    int background = 0;  // an index into it
    int loopCount = -1;  // none written when negative
    QList<GifBlock> blocks;
};

inline ColorMapObject *colourMap(const QList<QRgb> &colours)
{
    if (colours.isEmpty())
        return nullptr;
    int size = 2;
    while (size < colours.size())
        size *= 2;
    QList<GifColorType> entries(size, GifColorType{0, 0, 0});
    for (qsizetype i = 0; i < colours.size(); ++i)
        entries[i] = {GifByteType(qRed(colours[i])), GifByteType(qGreen(colours[i])),
                      GifByteType(qBlue(colours[i]))};
    return GifMakeMapObject(size, entries.data());
}

inline int appendBytes(GifFileType *gif, const GifByteType *bytes, int length)
{
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(bytes), length);
    return length;
}

inline QByteArray encodeGif(const GifPicture &picture)
{
    QByteArray bytes;
    int error = 0;
    GifFileType *gif = EGifOpen(&bytes, appendBytes, &error);
    EGifSetGifVersion(gif, true);
    ColorMapObject *global = colourMap(picture.palette);
    EGifPutScreenDesc(gif, picture.canvas.width(), picture.canvas.height(), 8, picture.background,
                      global);
    GifFreeMapObject(global);
    if (picture.loopCount >= 0) {
        const GifByteType loop[] = {1, GifByteType(picture.loopCount & 0xff),
                                    GifByteType(picture.loopCount >> 8)};
        EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
        EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0");
        EGifPutExtensionBlock(gif, 3, loop);
        EGifPutExtensionTrailer(gif);
    }
    for (const GifBlock &block : picture.blocks) {
        if (block.control) {
            GraphicsControlBlock control{block.disposal, false, block.delay, block.transparent};
            GifByteType extension[4];
            EGifGCBToExtension(&control, extension);
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension);
        }
        ColorMapObject *local = colourMap(block.palette);
        EGifPutImageDesc(gif, block.area.x(), block.area.y(), block.area.width(),
                         block.area.height(), false, local);
        GifFreeMapObject(local);
        QByteArray line;
        for (int y = 0; y < block.area.height(); ++y) {
            line = block.indexes.mid(qsizetype(y) * block.area.width(), block.area.width());
            EGifPutLine(gif, reinterpret_cast<GifPixelType *>(line.data()), block.area.width());
        }
    }
    EGifCloseFile(gif, &error);
    return bytes;
}

} // namespace vantaloop::testing
