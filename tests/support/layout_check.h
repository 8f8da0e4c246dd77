// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/placement_check.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTemporaryDir>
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

// How many rows and columns of a control hold its text as the user sees it, and the
// rectangle around them (in the control's coordinates): the control drawn with its
// text against the same control drawn without, at the given size.
struct InkExtent {
    int rows = 0;
    int columns = 0;
    QRect bounds;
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
    QRect bounds;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            if (qAbs(qGray(with.pixel(x, y)) - qGray(without.pixel(x, y))) >= 64) {
                rows[y] = columns[x] = true;
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    const auto counted = [](const QList<bool> &lines) {
        return int(std::count(lines.begin(), lines.end(), true));
    };
    // The grab is in device pixels; the bounds are in the control's own.
    const qreal ratio = with.devicePixelRatio();
    return {counted(rows), counted(columns),
            QRect(bounds.topLeft() / ratio, bounds.size() / ratio)};
}

// A folder deep in a tree with names longer than the folder lists are wide, as a user's
// pictures often are: a folder list there shows its current folder below the chain
// above it and scrolls sideways (the last name is the longest), its scroll bar taking
// a row's room.
inline QString deepFolder(const QTemporaryDir &dir)
{
    QString path =
        dir.filePath(QStringLiteral("Pictures/Holidays by the sea, summer 2024/Harbour at night"));
    QDir().mkpath(path + QStringLiteral("/Fireworks"));
    QDir().mkpath(path + QStringLiteral("/The boats in the harbour before the storm came in"));
    return path;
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

// Texts side by side on a line, closer than a "W" of the font: read as one ("For All
// Files with This Extension" running into "Files").
inline QStringList textsRunTogether(const QHash<QWidget *, QRect> &inks,
                                    const std::function<QString(const QWidget *)> &nameOf)
{
    QStringList faults;
    for (auto a = inks.cbegin(); a != inks.cend(); ++a) {
        for (auto b = std::next(a); b != inks.cend(); ++b) {
            if (a.key()->parentWidget() != b.key()->parentWidget())
                continue;
            const QRect &first = a.value();
            const QRect &second = b.value();
            if (first.bottom() < second.top() || second.bottom() < first.top())
                continue;
            const int gap =
                std::max(second.left() - first.right(), first.left() - second.right()) - 1;
            const int apart =
                std::min(QFontMetrics(a.key()->font()).horizontalAdvance(QLatin1Char('W')),
                         QFontMetrics(b.key()->font()).horizontalAdvance(QLatin1Char('W')));
            if (gap < apart)
                faults.append(QStringLiteral("%1 runs into %2: %3 pixels apart")
                                  .arg(nameOf(a.key()), nameOf(b.key()))
                                  .arg(gap));
        }
    }
    return faults;
}

// A list that does not show its current entry whole (the folder list's current folder
// scrolled out of view), or shows fewer than the rows given of a longer list.
inline QStringList listFaults(const QAbstractItemView *list, const QString &name, int leastRows)
{
    QStringList faults;
    // Its row from top to bottom: a long name may run on to the side.
    const QModelIndex current = list->currentIndex();
    const QRect row = list->visualRect(current);
    if (current.isValid() && (row.top() < 0 || row.bottom() > list->viewport()->rect().bottom()))
        faults.append(QStringLiteral("%1 does not show its current entry whole").arg(name));
    const int rowCount = list->model() ? list->model()->rowCount() : 0;
    const int rowHeight = rowCount > 0 ? list->sizeHintForRow(0) : 0;
    if (rowHeight > 0) {
        const int whole = list->viewport()->height() / rowHeight;
        if (whole < std::min(rowCount, leastRows))
            faults.append(QStringLiteral("%1 shows %2 whole rows").arg(name).arg(whole));
    }
    return faults;
}

// What is wrong with a window's layout, as a user would see it: a control whose text
// is cut (it shows fewer rows or columns of it than a roomier copy of itself), texts
// that run together, controls that overlap, a control that sticks out of its frame, a
// list that hides its current entry or shows fewer than leastRows rows (three: the
// current entry with one above and one below). The bottom row
// of a descender, which centring a line on half a pixel may take off (the hook of a J
// at the test machines' font, still read as a J), is let pass.
inline QStringList layoutFaults(QWidget *window, int leastRows = 3)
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
    QHash<QWidget *, QRect> inks;
    for (QWidget *control : std::as_const(controls)) {
        const QString name = nameOf(control);
        if (const auto *list = qobject_cast<QAbstractItemView *>(control))
            faults += listFaults(list, name, leastRows);
        const std::function<void(bool)> showText = textSwitch(control);
        if (!showText)
            continue;
        const InkExtent shown = inkExtent(control, showText, control->size());
        if (!shown.bounds.isEmpty())
            inks.insert(control, shown.bounds.translated(control->pos()));
        // Words that wrap would wrap differently in a wider copy: it is only taller.
        const auto *label = qobject_cast<QLabel *>(control);
        const QSize more = label && label->wordWrap() ? QSize(0, 40) : QSize(60, 40);
        const InkExtent roomy = inkExtent(control, showText, control->size() + more);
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
    return faults + textsRunTogether(inks, nameOf);
}

} // namespace vantaloop::testing
