// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/tool_layout.h"

namespace vantaloop::tools {

namespace {

double bottom(const QRectF &r)
{
    return r.top() + r.height();
}

// The frame is the inner size scaled: 20% in from the left, 5% down, 60% wide and 80% tall. A 6000
// by 4000 twip window gives a frame at (1200, 200), 3600 by 3200.
QRectF toolFrame(const ToolLayoutInput &in)
{
    return {0.2 * in.width, 0.05 * in.height, 0.6 * in.width, 0.8 * in.height};
}

} // namespace

double toolColumnWidth(const ToolLayoutInput &in)
{
    // The column is 40% of the frame. With the 3600 frame that is 1440, so the left column runs
    // from the 180 margin to 1620 and the right one from 1980 to 3420.
    return 0.4 * toolFrame(in).width();
}

ToolWindowLayout layoutToolWindow(const ToolLayoutInput &in)
{
    ToolWindowLayout l;
    l.fraTool = toolFrame(in);
    const QSizeF b = in.button;
    const double top = in.outerHeight - b.height() - 3 * in.th;
    // Three buttons and two gaps of 3 TW, together three button widths plus 6 TW, are centred on
    // the outer width; each next button starts a width and a gap further right.
    l.cmdOK = QRectF(QPointF((in.outerWidth - 3 * b.width() - 6 * in.tw) / 2, top), b);
    l.cmdClose = QRectF(QPointF(l.cmdOK.left() + b.width() + 3 * in.tw, top), b);
    l.cmdApply = QRectF(QPointF(l.cmdClose.left() + b.width() + 3 * in.tw, top), b);
    return l;
}

ExtensionToolLayout layoutExtensionTool(const ToolLayoutInput &in)
{
    ExtensionToolLayout l{layoutToolWindow(in), {}, {}, {}, {}};
    ToolWindowLayout &w = l.window;
    const double fw = w.fraTool.width(), fh = w.fraTool.height(), th = in.th;
    // From here on, coordinates are inside the frame: m is 5% of its width, and right is where the
    // right column starts.
    const double m = 0.05 * fw, right = fw / 2 + m, column = toolColumnWidth(in);

    l.lblExtFrom = QRectF(QPointF(m, 2.5 * th), in.leftLabel);
    l.lblExtTo = QRectF(QPointF(right, l.lblExtFrom.top()), in.rightLabel);
    l.txtExtFrom = QRectF(m, bottom(l.lblExtFrom) + 0.5 * th, column, in.textBoxHeight);
    l.txtExtTo = QRectF(right, l.txtExtFrom.top(), column, in.textBoxHeight);
    // The file list fills the right column from under the text boxes to 2 TH above the frame's
    // bottom; the folder list likewise ends 3 TH above it.
    const double filesTop = bottom(l.txtExtTo) + 2 * th;
    w.filTool = QRectF(right, filesTop, column, fh - filesTop - 2 * th);
    w.drvTool = QRectF(m, bottom(l.txtExtFrom) + 2 * th, column, in.driveListHeight);
    const double foldersTop = bottom(w.drvTool) + th;
    w.dirTool = QRectF(m, foldersTop, column, fh - foldersTop - 3 * th);
    w.chkRecursive = QRectF(m, fh - in.checkHeight - 1.5 * th, in.recursiveWidth, in.checkHeight);
    return l;
}

AttributeToolLayout layoutAttributeTool(const ToolLayoutInput &in)
{
    AttributeToolLayout l{layoutToolWindow(in), {}, {}, {}, {}, {}};
    ToolWindowLayout &w = l.window;
    const double fw = w.fraTool.width(), fh = w.fraTool.height(), th = in.th;
    const double m = 0.05 * fw, right = fw / 2 + m, column = toolColumnWidth(in);
    const double checkHeight = in.checkHeight;

    l.lblAttrExt = QRectF(QPointF(m, 2.5 * th), in.leftLabel);
    l.lblAttrSelect = QRectF(QPointF(right, l.lblAttrExt.top()), in.rightLabel);
    l.txtAttrFrom = QRectF(m, bottom(l.lblAttrExt) + 0.5 * th, column, in.textBoxHeight);
    const double filesTop = bottom(l.lblAttrSelect) + th;
    w.filTool = QRectF(right, filesTop, column, fh - filesTop - 3.5 * th);
    w.drvTool = QRectF(m, bottom(l.txtAttrFrom) + th, column, in.driveListHeight);
    const double foldersTop = bottom(w.drvTool) + th;
    w.dirTool = QRectF(m, foldersTop, column, fh - foldersTop - 8.5 * th);
    // Five rows of check height sit above 3 TH: the option button, then each check box one row and
    // half a TH lower. The fourth check box therefore starts at fh - checkHeight - th and ends TH
    // above the frame's bottom.
    l.optAttr = QRectF(m, fh - 5 * checkHeight - 3 * th, column, checkHeight);
    for (size_t i = 0; i < l.chkAttr.size(); ++i) {
        const double top = l.optAttr.top() + double(i + 1) * (checkHeight + 0.5 * th);
        l.chkAttr[i] = QRectF(m, top, column, checkHeight);
    }
    // Here Recursive sits in the right column, under the file list, whereas the extension tool
    // puts it in the left column.
    w.chkRecursive = QRectF(right, fh - checkHeight - 1.5 * th, in.recursiveWidth, checkHeight);
    return l;
}

} // namespace vantaloop::tools
