// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRectF>
#include <QSizeF>
#include <array>

namespace vantaloop {

namespace setup_sizes {
inline constexpr QSizeF Button(972, 372);
inline constexpr double TextBoxHeight = 288;
inline constexpr double TextBoxWidth = 972;
inline constexpr double CheckHeight = 192;
inline constexpr double DriveListHeight = 288;
inline constexpr double FolderListHeight = 1104;
inline constexpr double FileListHeight = 1392;
inline constexpr double FileLabelHeight = 252;
inline constexpr double SliderHeight = 492;
// The folder list shows at least this many whole rows: the current folder with the one
// above it and two more.
inline constexpr int FolderListRows = 4;
} // namespace setup_sizes

// Everything the setup window's placement rules read, in twips.
struct SetupLayoutInput {
    double width = 0;  // SW: the window's inner width
    double height = 0; // SH: the window's inner height
    double th = 0;     // height of "H" in the window's font
    double tw = 0;     // width of "W" in the window's font
    // Labels that size themselves to their captions.
    QSizeF lblName, lblNum, lblIndex, lblTimer;
    // The fixed sizes, as they are where their texts fit; the window grows them where
    // its font needs more, and the rules below use the grown sizes.
    QSizeF button = setup_sizes::Button;
    double textBoxHeight = setup_sizes::TextBoxHeight;
    double textBoxWidth = setup_sizes::TextBoxWidth;
    double checkHeight = setup_sizes::CheckHeight;  // the type check boxes, "Recursive"
    double optionHeight = setup_sizes::CheckHeight; // the position buttons
    double driveListHeight = setup_sizes::DriveListHeight;
    double folderListHeight = setup_sizes::FolderListHeight;
    double fileLabelHeight = setup_sizes::FileLabelHeight;
    // The widest caption of the type check boxes and of the position buttons, with the
    // indicator: a column narrower than its captions widens to them.
    double checkWidth = 0;
    double optionWidth = 0;
    // The box for the newer types: its caption's width with the indicator, apart from
    // the column above so that it moves none of the boxes there.
    double otherWidth = 0;
};

// Placements in twips. Controls inside a frame are relative to that frame.
struct SetupLayout {
    QRectF fraSource, fraSelect, fraPos;
    std::array<QRectF, 5> chkType;
    QRectF drvPrep, dirPrep, filPrep, chkRecursive;
    // Below "Recursive", a text height down where the frame has room for that, closer
    // where it has not.
    QRectF chkOther;
    QRectF lstBox;
    QRectF lblFile, lblName, cmdAdd, cmdRemove, cmdClear;
    QRectF lblNum, txtNum, lblIndex, txtIndex, lblTimer, txtTimer, sldBar;
    std::array<QRectF, 5> optPos;
};

// The setup window's controls laid out in proportion to its inner size.
SetupLayout layoutSetupWindow(const SetupLayoutInput &in);

} // namespace vantaloop
