// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace vantaloop::tools {

// What the file tools' layout is computed from, all in twips: the window's inner size
// and its outer size (frame and title bar included), the height of "H" and the width of
// "W" in its font, and the controls' own sizes. The fixed sizes are given as they are
// when their texts fit in them; the window gives them grown where its font needs more.
struct ToolLayoutInput {
    double width = 0;
    double height = 0;
    double outerWidth = 0;
    double outerHeight = 0;
    double th = 0;
    double tw = 0;
    QSizeF button{972, 372};
    double driveListHeight = 288;
    double textBoxHeight = 315;
    double checkHeight = 192; // check boxes and the option button
    double recursiveWidth = 1812;
    QHash<QString, QSizeF> labels; // the labels' own sizes, by object name
};

// Where every control goes: the frame and the buttons in the window, the rest in the
// frame; keyed by the controls' object names ("fraExt", "cmdOK", "txtExtFrom", ...).
using ToolLayout = QHash<QString, QRectF>;

// The tool window's frame and its row of buttons "OK", "Close", "Apply", centred on the
// window's outer width and placed from its outer height, as the frame is from its
// inner size.
ToolLayout layoutToolWindow(const ToolLayoutInput &in, const QString &frameName);
// The change-extension tool's rows inside its frame, then the window's.
ToolLayout layoutExtensionTool(const ToolLayoutInput &in);
// The change-attribute tool's rows inside its frame, then the window's.
ToolLayout layoutAttributeTool(const ToolLayoutInput &in);

} // namespace vantaloop::tools
