// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

// A drawing reads its own file and nothing else. Qt SVG 6.4 opens other files named in
// a drawing: the picture of an <image> (by absolute path, or relative to the current
// folder), and the style sheet of an xml-stylesheet instruction, each read whole and
// without a bound, a pipe or a device too; and it decodes the pictures embedded in
// data: URLs with no regard for the memory rule, also drawings that name further
// files. So the text is read here first, the way Qt SVG reads it (QXmlStreamReader, up
// to the end of the root element), and what would reach outside is left out before
// Qt SVG sees it.
namespace vantaloop::svgtext {

struct SelfContained {
    // The text Qt SVG may read: the drawing's own bytes when nothing had to be left
    // out, otherwise the same document written again without it.
    QByteArray text;
    // What the embedded pictures take once Qt SVG has decoded them.
    qint64 embeddedBytes = 0;
    // False when the text is no well-formed XML up to the end of its root element,
    // which Qt SVG refuses too.
    bool wellFormed = true;
};

// Leaves out: every processing instruction (xml-stylesheet among them); on an <image>,
// each href that is not a data: URL of a picture (base64, of a raster format: an
// embedded drawing could name files of its own) whose size its header tells; on any
// other element, each href that names more than a place in the same document ("#id").
// An embedded picture of a layout Qt's reader misreads (png::qtMisreads,
// tiff::qtMisreads) is read here and given to Qt SVG again as a PNG it reads whole.
SelfContained selfContained(const QByteArray &text);

} // namespace vantaloop::svgtext
