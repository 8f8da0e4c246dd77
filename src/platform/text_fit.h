// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QAbstractButton;
class QAbstractItemView;
class QFont;
class QLabel;
class QSize;
class QWidget;

namespace vantaloop::fit {

// What a control needs, in whole pixels, to show its text whole: the windows keep their
// fixed sizes (in twips) where these fit and grow them to these where the desktop's
// font is larger. The styles centre a line of text on the control, so a caption fits
// when its ink (capitals to descenders), on a line centred in the height, stays inside;
// a text box also has its frame and margins around the line.

// The height in which a line of text, centred, keeps all of its ink.
int lineHeight(const QFont &font, const QString &text);
// A check box or an option button: its caption's line (the style's indicator is
// drawn at its own size, whatever the font).
int captionHeight(const QAbstractButton *button);
// A check box or an option button: the indicator, the gap and the caption.
int checkWidth(const QAbstractButton *button);
// A push button: its caption between the style's margins and frame.
int pushButtonWidth(const QAbstractButton *button);
// A text box or a drop-down list: sample, on a line, inside the frame and margins.
int boxHeight(const QWidget *box, const QString &sample);

// A label within a width (a column it heads): its own line where that fits, its words
// wrapped onto more lines where not (a larger desktop font); the label is set to wrap
// or not accordingly.
QSize labelWithin(QLabel *label, int width);
// A list over rows of one height: rows whole rows in its frame, above the horizontal
// scroll bar that a long name brings (its first row tells the height; the list must
// have one).
int listHeight(const QAbstractItemView *list, int rows);

// What a text box is sized for: what the user types into the program's boxes
// (numbers, extensions) with letters that reach below the line.
QString boxSample();

} // namespace vantaloop::fit
