// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

namespace vantaloop::testing {

// The ways a check box or an option button changes: each must count the same.
enum class BoxChange {
    Mouse,        // a click of the mouse
    Space,        // the Space key, the box having the focus
    ScreenReader, // the toggle action a screen reader calls (AT-SPI, UI Automation)
    Code,         // setChecked from the program itself
};

inline const char *boxChangeName(BoxChange way)
{
    switch (way) {
    case BoxChange::Mouse:
        return "mouse";
    case BoxChange::Space:
        return "space";
    case BoxChange::ScreenReader:
        return "screen reader";
    case BoxChange::Code:
        return "code";
    }
    return "";
}

inline constexpr BoxChange AllBoxChanges[] = {BoxChange::Mouse, BoxChange::Space,
                                              BoxChange::ScreenReader, BoxChange::Code};

// Turns button over (checked to unchecked or back) the given way; false when that way
// is not open (no toggle action offered).
inline bool toggleBox(QAbstractButton *button, BoxChange way)
{
    switch (way) {
    case BoxChange::Mouse: {
        // On the box itself: the widget may be wider than what takes a click.
        QStyleOptionButton option;
        option.initFrom(button);
        const bool radio = qobject_cast<QRadioButton *>(button) != nullptr;
        const QRect box = button->style()->subElementRect(radio ? QStyle::SE_RadioButtonIndicator
                                                                : QStyle::SE_CheckBoxIndicator,
                                                          &option, button);
        QTest::mouseClick(button, Qt::LeftButton, {}, box.center());
        return true;
    }
    case BoxChange::Space:
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
        return true;
    case BoxChange::ScreenReader: {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
        QAccessibleActionInterface *actions = accessible ? accessible->actionInterface() : nullptr;
        const QString toggle = QAccessibleActionInterface::toggleAction();
        if (!actions || !actions->actionNames().contains(toggle))
            return false;
        actions->doAction(toggle);
        return true;
    }
    case BoxChange::Code:
        button->setChecked(!button->isChecked());
        return true;
    }
    return false;
}

} // namespace vantaloop::testing
