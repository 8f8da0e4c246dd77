// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/placement_check.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <functional>

namespace vantaloop::testing {

// The desktop's font at a size for as long as it lives; windows made meanwhile take it.
class DesktopFont {
public:
    explicit DesktopFont(double points)
        : m_before(QApplication::font())
    {
        QFont font = m_before;
        font.setPointSizeF(points);
        QApplication::setFont(font);
    }
    ~DesktopFont() { QApplication::setFont(m_before); }
    DesktopFont(const DesktopFont &) = delete;
    DesktopFont &operator=(const DesktopFont &) = delete;

private:
    QFont m_before;
};

// How many rows and columns of a control hold its text as the user sees it: the control
// drawn with its text against the same control drawn without, at the given size.
struct InkExtent {
    int rows = 0;
    int columns = 0;
};

inline InkExtent inkExtent(QWidget *control, const std::function<void(bool)> &showText, QSize size)
{
    const QSize before = control->size();
    control->resize(size);
    showText(true);
    const QImage with = control->grab().toImage().convertToFormat(QImage::Format_Grayscale8);
    showText(false);
    const QImage without = control->grab().toImage().convertToFormat(QImage::Format_Grayscale8);
    showText(true);
    control->resize(before);
    // A row or column holds text where a pixel differs clearly, not by the faint
    // edge of anti-aliasing.
    QList<bool> rows(with.height()), columns(with.width());
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            if (qAbs(qGray(with.pixel(x, y)) - qGray(without.pixel(x, y))) >= 64)
                rows[y] = columns[x] = true;
        }
    }
    const auto counted = [](const QList<bool> &lines) {
        return int(std::count(lines.begin(), lines.end(), true));
    };
    return {counted(rows), counted(columns)};
}

// Shows or hides a control's text: its caption, a sample of what a box holds, the
// chosen entry of a drop-down list. False for a control without text.
inline std::function<void(bool)> textSwitch(QWidget *control)
{
    if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        const QString text = button->text();
        return [button, text](bool on) {
            button->setText(on ? text : QString());
        };
    }
    if (auto *label = qobject_cast<QLabel *>(control)) {
        const QString text = label->text();
        return [label, text](bool on) {
            label->setText(on ? text : QString());
        };
    }
    if (auto *box = qobject_cast<QLineEdit *>(control)) {
        const QString text = box->text();
        // Digits and letters that reach below the line, as typed into the boxes.
        return [box, text](bool on) {
            box->setText(on ? QStringLiteral("0123 jpeg") : text);
        };
    }
    if (auto *list = qobject_cast<QComboBox *>(control)) {
        const int index = list->currentIndex();
        return [list, index](bool on) {
            list->setCurrentIndex(on ? index : -1);
        };
    }
    return {};
}

// What is wrong with a window's layout, as a user would see it: a control whose text
// is cut (it shows fewer rows or columns of it than a roomier copy of itself), controls
// that overlap, a control that sticks out of its frame. The bottom row of a descender,
// which centring a line on half a pixel may take off (the hook of a J at the test
// machines' font, still read as a J), is let pass.
inline QStringList layoutFaults(QWidget *window)
{
    QStringList faults;
    QList<QWidget *> controls = window->findChildren<QWidget *>();
    controls.removeIf([window](const QWidget *control) {
        return !control->isVisibleTo(window) || control->objectName().isEmpty();
    });
    const auto nameOf = [](const QWidget *control) {
        const QVariant index = control->property("index");
        return control->objectName() + (index.isValid() ? index.toString() : QString());
    };
    // Placement, container by container.
    QHash<QWidget *, QList<Placed>> byParent;
    for (QWidget *control : std::as_const(controls))
        byParent[control->parentWidget()].append({nameOf(control), QRectF(control->geometry())});
    for (auto it = byParent.cbegin(); it != byParent.cend(); ++it)
        faults += placementFaults(it.key()->objectName(), QSizeF(it.key()->size()), it.value());
    for (QWidget *control : std::as_const(controls)) {
        const QString name = nameOf(control);
        const std::function<void(bool)> showText = textSwitch(control);
        if (!showText)
            continue;
        const InkExtent shown = inkExtent(control, showText, control->size());
        const InkExtent roomy = inkExtent(control, showText, control->size() + QSize(60, 40));
        // A text box scrolls sideways: only its height counts.
        const bool sideways = qobject_cast<QLineEdit *>(control) != nullptr;
        if (shown.rows < roomy.rows - 1 || (!sideways && shown.columns < roomy.columns - 2))
            faults.append(QStringLiteral("%1 cuts its text: %2 × %3 of %4 × %5")
                              .arg(name)
                              .arg(shown.columns)
                              .arg(shown.rows)
                              .arg(roomy.columns)
                              .arg(roomy.rows));
    }
    return faults;
}

} // namespace vantaloop::testing
