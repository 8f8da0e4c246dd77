// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text_fit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QFontMetrics>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <cmath>

namespace vantaloop::fit {

namespace {

int metric(const QWidget *widget, QStyle::PixelMetric which)
{
    return widget->style()->pixelMetric(which, nullptr, widget);
}

} // namespace

int lineHeight(const QFont &font, const QString &text)
{
    // As the styles draw it: the line (ascent over descent) centred in the height, its
    // baseline on the pixel row above where the centring leaves half a pixel.
    const QFontMetrics metrics(font);
    // The tight rectangle places the ink relative to the baseline: its top is negative above the
    // baseline, so inkBottom is how far the ink reaches below it.
    const QRect ink = metrics.tightBoundingRect(text);
    const int inkBottom = ink.top() + ink.height();
    // Tries heights upward from the ink's own height until the centred line keeps all its ink. For
    // example, with font height 15, ascent 12, ink top -11 and ink height 14, height 14 gives
    // baseline floor(-0.5)+12 = 11, and the ink then spans rows 0 to 14, so it fits.
    for (int height = std::max(1, ink.height());; ++height) {
        const int baseline = int(std::floor((height - metrics.height()) / 2.0)) + metrics.ascent();
        if (baseline + ink.top() >= 0 && baseline + inkBottom <= height)
            return height;
    }
}

int captionHeight(const QAbstractButton *button)
{
    return lineHeight(button->font(), button->text());
}

int checkWidth(const QAbstractButton *button)
{
    // Radio buttons use the style's exclusive-indicator metrics; every other button is measured as
    // a check box.
    const bool option = qobject_cast<const QRadioButton *>(button) != nullptr;
    const int indicator =
        metric(button, option ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth);
    const int spacing = metric(button, option ? QStyle::PM_RadioButtonLabelSpacing
                                              : QStyle::PM_CheckBoxLabelSpacing);
    return indicator + spacing + QFontMetrics(button->font()).horizontalAdvance(button->text());
}

int pushButtonWidth(const QAbstractButton *button)
{
    // The margin and the frame are counted on both sides of the caption.
    return QFontMetrics(button->font()).horizontalAdvance(button->text()) +
           2 * (metric(button, QStyle::PM_ButtonMargin) +
                metric(button, QStyle::PM_DefaultFrameWidth));
}

int boxHeight(const QWidget *box, const QString &sample)
{
    // The frame, and the pixel a text box keeps above and below its line.
    return lineHeight(box->font(), sample) + 2 * (metric(box, QStyle::PM_DefaultFrameWidth) + 1);
}

QSize labelWithin(QLabel *label, int width)
{
    // Wrapping is turned off first, so that sizeHint gives the single-line size.
    label->setWordWrap(false);
    const QSize line = label->sizeHint();
    if (line.width() <= width)
        return line;
    label->setWordWrap(true);
    // Wrapped, the label takes the full width and whatever height its words need at that width.
    return {width, label->heightForWidth(width)};
}

int listHeight(const QAbstractItemView *list, int rows)
{
    // The scroll bar's height is taken from the list's own horizontal bar and is always added,
    // whether or not the bar shows.
    const int bar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                               list->horizontalScrollBar());
    // Every row is taken to be as tall as the first. For example, 3 rows of 18 pixels with a
    // 1-pixel frame and a 16-pixel bar give 54 + 2 + 16 = 72.
    return rows * list->sizeHintForRow(0) + 2 * list->frameWidth() + bar;
}

QString boxSample()
{
    return QStringLiteral("0123456789 jpeg");
}

} // namespace vantaloop::fit
