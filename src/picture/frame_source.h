// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <optional>

namespace vantaloop {

// One picture of a moving picture as it is to be seen: the whole canvas.
struct Frame {
    QImage image;      // the canvas's size
    int delayMs = 0;   // the file's delay after it; 0 when it gives none or gives 0
    bool whole = true; // false when the file breaks off inside it: only the lines read
};

// Reads the frames of a moving picture (GIF, WebP, JPEG XL) from its file's bytes, one
// at a time, each the whole canvas, turned into sRGB.
class FrameSource {
public:
    virtual ~FrameSource() = default;

    // The next frame, or nothing at the end of the file or on a failure (then failed()
    // says so).
    virtual std::optional<Frame> nextFrame() = 0;
    // Whether another frame follows the one read last, found at little cost.
    virtual bool hasAnotherFrame() = 0;
    // The file broke off or went wrong, rather than ending after its last frame.
    virtual bool failed() const = 0;
    // How many times the frames are shown in all, as the file says: 0 for ever. Known
    // once the first frame has been read.
    virtual int showings() const = 0;
    // What the reading holds beside the file's bytes and the frame handed out: canvases,
    // saved areas, the library's working memory.
    virtual qint64 workingBytes() const = 0;
};

} // namespace vantaloop
