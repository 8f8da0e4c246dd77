// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRectF>
#include <QSizeF>
#include <array>

namespace vantaloop::tools {

namespace tool_sizes {
inline constexpr QSizeF Button(972, 372);
inline constexpr double DriveListHeight = 288;
inline constexpr double TextBoxHeight = 315;
inline constexpr double CheckHeight = 192;
inline constexpr double RecursiveWidth = 1812;
} // namespace tool_sizes

// What the file tools' layout is computed from, all in twips.
struct ToolLayoutInput {
    double width = 0;       // the window's inner width
    double height = 0;      // the window's inner height
    double outerWidth = 0;  // with its frame and title bar
    double outerHeight = 0; // with its frame and title bar
    double th = 0;          // height of "H" in the window's font
    double tw = 0;          // width of "W" in the window's font
    // The fixed sizes, as they are where their texts fit; the window grows them where
    // its font needs more, and the rules below use the grown sizes.
    QSizeF button = tool_sizes::Button;
    double driveListHeight = tool_sizes::DriveListHeight;
    double textBoxHeight = tool_sizes::TextBoxHeight;
    double checkHeight = tool_sizes::CheckHeight; // check boxes and the option button
    double recursiveWidth = tool_sizes::RecursiveWidth;
    // The labels' own sizes, at most a column wide: the one over the left column, the
    // one over the right.
    QSizeF leftLabel;
    QSizeF rightLabel;
};

// What both tools have: the frame and the row of buttons "OK", "Close", "Apply" in the
// window; the drive, folder and file lists and "Recursive" in the frame. Each tool
// names these controls its own way ("fraExt", "drvAttr"); here they are the tool's.
struct ToolWindowLayout {
    QRectF fraTool;
    QRectF drvTool, dirTool, filTool, chkRecursive;
    QRectF cmdOK, cmdClose, cmdApply;
};

// Placements in twips: the frame and the buttons in the window, the rest in the frame.
struct ExtensionToolLayout {
    ToolWindowLayout window;
    QRectF lblExtFrom, lblExtTo, txtExtFrom, txtExtTo;
};

struct AttributeToolLayout {
    ToolWindowLayout window;
    QRectF lblAttrExt, lblAttrSelect, txtAttrFrom, optAttr;
    std::array<QRectF, 4> chkAttr;
};

// The width of the two columns inside the frame; a label heading one is at most as
// wide (its words wrap within it).
double toolColumnWidth(const ToolLayoutInput &in);
// The frame from the window's inner size; the buttons centred on its outer width and
// placed from its outer height, three TW apart.
ToolWindowLayout layoutToolWindow(const ToolLayoutInput &in);
// The change-extension tool: the window, then its rows inside the frame.
ExtensionToolLayout layoutExtensionTool(const ToolLayoutInput &in);
// The change-attribute tool: the window, then its rows inside the frame.
AttributeToolLayout layoutAttributeTool(const ToolLayoutInput &in);

} // namespace vantaloop::tools
