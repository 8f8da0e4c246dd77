// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/tool_layout.h"

namespace vantaloop::tools {

namespace {

double bottom(const QRectF &r)
{
    return r.top() + r.height();
}

} // namespace

ToolLayout layoutToolWindow(const ToolLayoutInput &in, const QString &frameName)
{
    ToolLayout l;
    l[frameName] = QRectF(0.2 * in.width, 0.05 * in.height, 0.6 * in.width, 0.8 * in.height);
    const QSizeF b = in.button;
    const double top = in.outerHeight - b.height() - 3 * in.th;
    const QRectF ok(QPointF((in.outerWidth - 3 * b.width() - 6 * in.tw) / 2, top), b);
    const QRectF close(QPointF(ok.left() + b.width() + 3 * in.tw, top), b);
    l[QStringLiteral("cmdOK")] = ok;
    l[QStringLiteral("cmdClose")] = close;
    l[QStringLiteral("cmdApply")] = QRectF(QPointF(close.left() + b.width() + 3 * in.tw, top), b);
    return l;
}

ToolLayout layoutExtensionTool(const ToolLayoutInput &in)
{
    ToolLayout l = layoutToolWindow(in, QStringLiteral("fraExt"));
    const QRectF frame = l[QStringLiteral("fraExt")];
    const double fw = frame.width(), fh = frame.height(), th = in.th;
    const double m = 0.05 * fw, right = fw / 2 + m, column = 0.4 * fw;
    const double textBoxHeight = in.textBoxHeight, checkHeight = in.checkHeight;

    const QRectF from(QPointF(m, 2.5 * th), in.labels.value(QStringLiteral("lblExtFrom")));
    const QRectF to(QPointF(right, from.top()), in.labels.value(QStringLiteral("lblExtTo")));
    const QRectF txtFrom(m, bottom(from) + 0.5 * th, column, textBoxHeight);
    const QRectF txtTo(to.left(), txtFrom.top(), column, textBoxHeight);
    const double filesTop = bottom(txtTo) + 2 * th;
    const QRectF drive(m, bottom(txtFrom) + 2 * th, column, in.driveListHeight);
    const double foldersTop = bottom(drive) + th;
    l[QStringLiteral("lblExtFrom")] = from;
    l[QStringLiteral("lblExtTo")] = to;
    l[QStringLiteral("txtExtFrom")] = txtFrom;
    l[QStringLiteral("txtExtTo")] = txtTo;
    l[QStringLiteral("filExt")] = QRectF(to.left(), filesTop, column, fh - filesTop - 2 * th);
    l[QStringLiteral("drvExt")] = drive;
    l[QStringLiteral("dirExt")] = QRectF(m, foldersTop, column, fh - foldersTop - 3 * th);
    l[QStringLiteral("chkRecursive")] =
        QRectF(m, fh - checkHeight - 1.5 * th, in.recursiveWidth, checkHeight);
    return l;
}

ToolLayout layoutAttributeTool(const ToolLayoutInput &in)
{
    ToolLayout l = layoutToolWindow(in, QStringLiteral("fraAttr"));
    const QRectF frame = l[QStringLiteral("fraAttr")];
    const double fw = frame.width(), fh = frame.height(), th = in.th;
    const double m = 0.05 * fw, right = fw / 2 + m, column = 0.4 * fw;
    const double textBoxHeight = in.textBoxHeight, checkHeight = in.checkHeight;

    const QRectF ext(QPointF(m, 2.5 * th), in.labels.value(QStringLiteral("lblAttrExt")));
    const QRectF select(QPointF(right, ext.top()),
                        in.labels.value(QStringLiteral("lblAttrSelect")));
    const QRectF txt(m, bottom(ext) + 0.5 * th, column, textBoxHeight);
    const double filesTop = bottom(select) + th;
    const QRectF drive(m, bottom(txt) + th, column, in.driveListHeight);
    const double foldersTop = bottom(drive) + th;
    const QRectF normal(m, fh - 5 * checkHeight - 3 * th, column, checkHeight);
    l[QStringLiteral("lblAttrExt")] = ext;
    l[QStringLiteral("lblAttrSelect")] = select;
    l[QStringLiteral("txtAttrFrom")] = txt;
    l[QStringLiteral("filAttr")] = QRectF(right, filesTop, column, fh - filesTop - 3.5 * th);
    l[QStringLiteral("drvAttr")] = drive;
    l[QStringLiteral("dirAttr")] = QRectF(m, foldersTop, column, fh - foldersTop - 8.5 * th);
    l[QStringLiteral("optAttr")] = normal;
    for (int i = 0; i < 4; ++i) {
        l[QStringLiteral("chkAttr%1").arg(i)] =
            QRectF(m, normal.top() + (i + 1) * (normal.height() + 0.5 * th), column, checkHeight);
    }
    l[QStringLiteral("chkRecursive")] =
        QRectF(right, fh - checkHeight - 1.5 * th, in.recursiveWidth, checkHeight);
    return l;
}

} // namespace vantaloop::tools
