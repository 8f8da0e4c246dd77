// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/setup_layout.h"

#include <algorithm>

namespace vantaloop {

namespace {

// Check boxes and option buttons stacked evenly from half a text height down.
double stackedTop(int i, double h, double th)
{
    // Index 0 already sits one full step down: with h = 192 and th = 240, row 0 starts at 120 +
    // 312 = 432 and row 1 at 744, each row one box height plus half a text height below the last.
    return 0.5 * th + (i + 1) * (h + 0.5 * th);
}

QRectF below(const QRectF &above, double gap, double left, double width, double height)
{
    // The new rectangle starts gap below the bottom edge (top plus height) of above, so a column
    // is built by chaining each control on the one before it.
    return {left, above.bottom() + gap, width, height};
}

} // namespace

SetupLayout layoutSetupWindow(const SetupLayoutInput &in)
{
    const double sw = in.width;
    const double sh = in.height;
    const double th = in.th;
    const double tw = in.tw;
    SetupLayout l;

    l.fraSource = {0.02 * sw, 0.01 * sh, 0.3 * sw, 0.97 * sh};
    l.fraSelect = {0.35 * sw, 0.01 * sh, 0.63 * sw, 0.55 * sh};
    // Relative to fraSelect: one text height in from each side, two text heights from the top and
    // one from the bottom.
    l.lstBox = {th, 2 * th, l.fraSelect.width() - 2 * th, l.fraSelect.height() - 3 * th};

    const double m = 0.02 * sw;
    const double cw = 0.85 * l.fraSource.width();
    // Captions may widen the check boxes past the column, but the drive, folder and file lists
    // keep width cw.
    const double checkWidth = std::max(cw, in.checkWidth);
    const double ch = in.checkHeight;
    for (int i = 0; i < 5; ++i)
        l.chkType[size_t(i)] = {m, stackedTop(i, ch, th), checkWidth, ch};
    l.drvPrep = below(l.chkType[4], th, m, cw, in.driveListHeight);
    l.dirPrep = below(l.drvPrep, th, m, cw, in.folderListHeight);
    l.filPrep = below(l.dirPrep, th, m, cw, setup_sizes::FileListHeight);
    l.chkRecursive = below(l.filPrep, th, m, checkWidth, ch);
    // The smallest screen leaves less than a text height below "Recursive": the room
    // left is then shared above and below the box.
    const double room = l.fraSource.height() - l.chkRecursive.bottom() - ch;
    // With th = 240, a room of 600 gives the full 240, a room of 108 gives 54, and a negative room
    // gives 0, so the box then touches Recursive.
    const double otherGap = std::clamp(room / 2, 0.0, th);
    l.chkOther = below(l.chkRecursive, otherGap, m, std::max(cw, in.otherWidth), ch);

    const double x = l.fraSelect.left() + th;
    const double bw = in.button.width();
    const double bh = in.button.height();
    const double fh = in.fileLabelHeight;
    const double tbw = in.textBoxWidth;
    const double tbh = in.textBoxHeight;
    l.lblFile = {x, sh - 0.5 * th - fh, sw - x - tw, fh};
    l.cmdAdd = {x, l.fraSelect.bottom() + th, bw, bh};
    l.cmdRemove = {x + bw + 2 * tw, l.cmdAdd.top(), bw, bh};
    l.cmdClear = {x + 2 * bw + 4 * tw, l.cmdAdd.top(), bw, bh};
    const double labelTop = l.cmdAdd.top() + bh + th;
    l.lblNum = {QPointF(x, labelTop), in.lblNum};
    l.txtNum = below(l.lblNum, th, x, tbw, tbh);
    l.lblIndex = {QPointF(l.cmdRemove.left(), labelTop), in.lblIndex};
    l.txtIndex = below(l.lblIndex, th, l.lblIndex.left(), tbw, tbh);
    l.lblTimer = {QPointF(l.cmdClear.left(), labelTop), in.lblTimer};
    l.txtTimer = below(l.lblTimer, th, l.lblTimer.left(), tbw, tbh);
    // A width of 2 * bw + 2 * tw runs from the left edge of Remove to the right edge of Clear.
    l.sldBar = below(l.txtTimer, th, l.txtIndex.left(), 2 * bw + 2 * tw, setup_sizes::SliderHeight);
    l.lblName = {QPointF(x, l.lblFile.top() - in.lblName.height()), in.lblName};

    const double posLeft = l.cmdClear.left() + bw + 2.5 * tw;
    const double posTop = l.fraSelect.bottom() + th;
    // Starts two and a half W widths right of Clear and ends one W width from the window's right
    // edge and three text heights above its bottom.
    l.fraPos = {posLeft, posTop, sw - posLeft - tw, sh - posTop - 3 * th};
    const double optionWidth = std::max(l.fraPos.width() - 2 * m, in.optionWidth);
    for (int i = 0; i < 5; ++i)
        l.optPos[size_t(i)] = {m, stackedTop(i, in.optionHeight, th), optionWidth, in.optionHeight};
    return l;
}

} // namespace vantaloop
